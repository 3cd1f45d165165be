// Data files on Windows: the same rules as on POSIX systems (files.h), through
// the wide API so that folders with names outside the ANSI code page work.
// Names are matched by reading the folder's listing, never by asking for a
// spelling: the file system itself ignores case, so every spelling would seem
// to exist. A save goes to a temporary file written through to the disk,
// then replaces the target in one move that is itself written through.
#include "platform/files/files_system.h"
#include "platform/files/wide_windows.h"

#include <windows.h>

#include <cctype>
#include <utility>

namespace files {

namespace {

using win::narrow;
using win::wide;

struct DiskFile : File {
  HANDLE h = INVALID_HANDLE_VALUE;
  std::wstring target;   // the real path the file replaces
  std::wstring temp;     // the temporary file being written
  // Given the temporary file it writes, a file being written; else one being read.
  DiskFile(HANDLE handle, const std::string& path, std::wstring real, std::wstring temporary = {})
      : h(handle), target(std::move(real)), temp(std::move(temporary)) {
    game_path = path;
    writing = !temp.empty();
  }
  ~DiskFile() override {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    if (writing) DeleteFileW(temp.c_str());   // abandoned: the target stays as it was
  }
};

DiskFile& disk(File& f) { return static_cast<DiskFile&>(f); }

std::string lower_ascii(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Opens an existing entry for its attributes only; devices (NUL, CON, COM1)
// and pipes are not disk files and count as nothing.
enum class Kind { none, file, folder };
Kind kind_of(const std::wstring& real) {
  HANDLE h = CreateFileW(real.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return Kind::none;
  Kind k = Kind::none;
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info))
    k = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::folder : Kind::file;
  CloseHandle(h);
  return k;
}

// A link to a file is followed, so the file it names is replaced and the link kept.
std::wstring final_path(const std::wstring& real) {
  HANDLE h = CreateFileW(real.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return real;
  std::wstring out(MAX_PATH, L'\0');
  DWORD n = GetFinalPathNameByHandleW(h, out.data(), DWORD(out.size()), FILE_NAME_NORMALIZED);
  if (n >= out.size()) {
    out.resize(n + 1);
    n = GetFinalPathNameByHandleW(h, out.data(), DWORD(out.size()), FILE_NAME_NORMALIZED);
  }
  CloseHandle(h);
  if (n == 0 || n >= out.size()) return real;
  out.resize(n);
  return out;
}

bool is_absolute(const std::string& path) {
  return (path.size() >= 2 && path[1] == ':') || (!path.empty() && (path[0] == '/' || path[0] == '\\'));
}

}  // namespace

namespace sys {

// Drive and UNC roots are kept as given.
std::string root_of(const std::string& path, std::string& rest) {
  rest = path;
  if (path.size() >= 2 && path[1] == ':') {
    rest = path.substr(2);
    return path.substr(0, 2) + "/";
  }
  return is_absolute(path) ? "/" : "";
}

std::string join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' || dir.back() == ':' ? dir + name : dir + "/" + name;
}

bool exists(const std::string& real) { return GetFileAttributesW(wide(real).c_str()) != INVALID_FILE_ATTRIBUTES; }

// The all-lower-case spelling when an entry is spelt so, else the first match
// in byte order (one folder on Windows rarely holds two, but one marked case-
// sensitive can).
std::string match_entry(const std::string& dir, const std::string& name) {
  if (name == "." || name == "..") return name;
  const std::string lower = lower_ascii(name);
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileExW(wide(join(dir, "*")).c_str(), FindExInfoBasic, &fd, FindExSearchNameMatch,
                              nullptr, 0);
  if (h == INVALID_HANDLE_VALUE) return name;
  std::string best;
  bool found_lower = false;
  do {
    std::string entry = narrow(fd.cFileName);
    if (lower_ascii(entry) != lower) continue;
    if (entry == lower) found_lower = true;
    if (best.empty() || entry < best) best = entry;
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  if (found_lower) return lower;
  return best.empty() ? name : best;
}

PathType path_type(const std::string& real) {
  switch (kind_of(wide(real))) {
    case Kind::file: return PATH_FILE;
    case Kind::folder: return PATH_FOLDER;
    default: return PATH_NONE;
  }
}

FileRef open_read(const std::string& game_path, const std::string& real_utf8) {
  std::wstring real = wide(real_utf8);
  if (kind_of(real) != Kind::file) return FileRef(nullptr, destroy);
  HANDLE h = CreateFileW(real.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) return FileRef(nullptr, destroy);
  if (GetFileType(h) != FILE_TYPE_DISK) {   // the entry changed since it was looked at
    CloseHandle(h);
    return FileRef(nullptr, destroy);
  }
  return FileRef(new DiskFile(h, game_path, real), destroy);
}

FileRef open_write(const std::string& game_path, const std::string& real_utf8) {
  std::wstring real = wide(real_utf8);
  Kind k = kind_of(real);
  if (k == Kind::folder) return FileRef(nullptr, destroy);
  if (k == Kind::file) {
    DWORD attrs = GetFileAttributesW(real.c_str());
    if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_REPARSE_POINT)) real = final_path(real);
  }
  size_t slash = real.find_last_of(L"/\\");
  std::wstring dir = slash == std::wstring::npos ? L"" : real.substr(0, slash + 1);
  std::wstring base = slash == std::wstring::npos ? real : real.substr(slash + 1);
  if (base.empty()) return FileRef(nullptr, destroy);
  static unsigned serial = 0;
  for (int attempt = 0; attempt < 100; attempt++) {
    std::wstring temp = dir + L"." + base + L".tmp" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                        std::to_wstring(serial++);
    HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return FileRef(nullptr, destroy);
    }
    return FileRef(new DiskFile(h, game_path, real, temp), destroy);
  }
  return FileRef(nullptr, destroy);
}

long read_some(File& file, uint8_t* buf, size_t n) {
  DiskFile& f = disk(file);
  DWORD r = 0;
  if (f.h == INVALID_HANDLE_VALUE || !ReadFile(f.h, buf, DWORD(n), &r, nullptr)) return -1;
  return long(r);
}

bool write_all(File& file, const uint8_t* p, size_t n) {
  DWORD w = 0;
  return WriteFile(disk(file).h, p, DWORD(n), &w, nullptr) && w == n;
}

bool size_of(File& file, uint64_t& size) {
  LARGE_INTEGER s;
  if (!GetFileSizeEx(disk(file).h, &s)) return false;
  size = uint64_t(s.QuadPart);
  return true;
}

bool commit(File& file) {
  DiskFile& f = disk(file);
  bool ok = !f.failed && FlushFileBuffers(f.h);
  ok = CloseHandle(f.h) && ok;
  f.h = INVALID_HANDLE_VALUE;
  // rename() would refuse an existing target here; this replaces it in one step
  // and returns only once the move is on disk.
  return ok && MoveFileExW(f.temp.c_str(), f.target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

}  // namespace sys

}  // namespace files
