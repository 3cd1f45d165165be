// What the portable half of the data files (files.cpp) asks of the system: one
// definition per system, in files_posix.cpp and files_windows.cpp. Internal to
// this folder.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files/files.h"

namespace files {

// What every open file carries whatever the system. A file whose writes are
// dropped is only this; files on disk are the system's subclass, which closes
// its handle and removes an uncommitted temporary file when destroyed.
struct File {
  bool writing = false;
  bool failed = false;
  bool dropped = false;    // no folder takes writes: accepted and forgotten
  std::string game_path;   // as the game named it, for the observer
  std::vector<uint8_t> written;
  virtual ~File() = default;
};

namespace sys {

// The absolute start of `path` ("" when it is relative) and, in `rest`, the
// part below it that is matched name by name.
std::string root_of(const std::string& path, std::string& rest);
// `name` inside `dir`, where "" is the working directory.
std::string join(const std::string& dir, const std::string& name);
// The entry of `dir` that names `name` in any case, or `name` when none does.
std::string match_entry(const std::string& dir, const std::string& name);
bool exists(const std::string& real);
PathType path_type(const std::string& real);

FileRef open_read(const std::string& game_path, const std::string& real);
// A temporary file beside `real` that close() commits over it.
FileRef open_write(const std::string& game_path, const std::string& real);
// Bytes read, 0 at the end, negative on failure.
long read_some(File& f, uint8_t* buf, size_t n);
bool write_all(File& f, const uint8_t* p, size_t n);
bool size_of(File& f, uint64_t& size);
// Makes the written file durable and moves it over its target.
bool commit(File& f);

}  // namespace sys

// Deletes any file; the deleter of every FileRef.
void destroy(File* f);

}  // namespace files
