// Data files, the part every system shares. Game paths use backslashes and any
// case; each component is matched against the folder's entries (exact name
// first, then the first name, in byte order, equal apart from case). The
// system's half (files_system.h) opens, reads, writes and commits.
#include "platform/files/files.h"
#include "platform/files/data_root.h"
#include "platform/files/files_system.h"

namespace files {

namespace {

WriteObserver write_observer = nullptr;

std::vector<std::string> split(const std::string& path) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : path) {
    if (c == '\\' || c == '/') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

std::string resolve_from(std::string real, const std::vector<std::string>& parts, size_t first) {
  for (size_t i = first; i < parts.size(); i++) real = sys::join(real, sys::match_entry(real, parts[i]));
  return real.empty() ? "." : real;
}

// The real path for reading, or for writing ("" when writes are dropped).
// Absolute roots are kept as given; only the names below are matched.
std::string resolve_for(const std::string& path, bool writing) {
  std::string rest;
  std::string start = sys::root_of(path, rest);
  const DataRoot* root = data_root();
  if (root && start.empty()) {
    std::vector<std::string> parts = split(path);
    if (!parts.empty() && is_data_name(parts[0])) {
      if (writing) return root->write.empty() ? "" : resolve_from(root->write, parts, 1);
      for (const std::string& folder : root->read) {
        std::string real = resolve_from(folder, parts, 1);
        if (sys::exists(real)) return real;
      }
      return root->read.empty() ? "" : resolve_from(root->read.front(), parts, 1);
    }
  }
  return resolve_from(start, split(rest), 0);
}

}  // namespace

void destroy(File* f) { delete f; }

std::string resolve(const std::string& path) { return resolve_for(path, false); }

PathType path_type(const std::string& path) { return sys::path_type(resolve(path)); }

FileRef open_read(const std::string& path) { return sys::open_read(path, resolve(path)); }

FileRef open_write(const std::string& path) {
  std::string real = resolve_for(path, true);
  if (real.empty()) {
    File* f = new File;
    f->writing = f->dropped = true;
    f->game_path = path;
    return FileRef(f, destroy);
  }
  return sys::open_write(path, real);
}

int32_t read_int(File& f) {
  if (f.writing) return 0;
  uint8_t b[4] = {0, 0, 0, 0};
  size_t got = 0;
  while (got < 4) {
    long r = sys::read_some(f, b + got, 4 - got);
    if (r <= 0) break;
    got += size_t(r);
  }
  return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

void write_int(File& f, int32_t v) {
  if (!f.writing || f.failed) return;
  uint32_t u = uint32_t(v);
  uint8_t b[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
  if (!f.dropped && !sys::write_all(f, b, 4)) {
    f.failed = true;
    return;
  }
  f.written.insert(f.written.end(), b, b + 4);
}

bool close(FileRef ref) {
  File* f = ref.release();
  if (!f) return false;
  if (!f->writing || f->dropped) {
    f->writing = false;
    destroy(f);
    return true;
  }
  bool ok = sys::commit(*f);
  if (ok) {
    f->writing = false;   // committed: nothing to remove
    if (write_observer) write_observer(f->game_path, f->written);
  }
  destroy(f);
  return ok;
}

bool read_all(const std::string& path, std::vector<uint8_t>& out, size_t max_bytes) {
  out.clear();
  FileRef f = open_read(path);
  if (!f) return false;
  uint64_t size = 0;
  if (!sys::size_of(*f, size) || size > max_bytes) return false;
  out.reserve(size_t(size));
  uint8_t buf[65536];
  for (;;) {
    long r = sys::read_some(*f, buf, sizeof buf);
    if (r < 0) {
      out.clear();
      return false;
    }
    if (r == 0) break;
    if (out.size() + size_t(r) > max_bytes) {   // grew while being read
      out.clear();
      return false;
    }
    out.insert(out.end(), buf, buf + r);
  }
  return true;
}

void set_write_observer(WriteObserver obs) { write_observer = obs; }

}  // namespace files
