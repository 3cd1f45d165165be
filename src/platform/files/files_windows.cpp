// Data files on Windows: the same rules as on POSIX systems (files.h), through
// the wide API so that folders with names outside the ANSI code page work.
// Names are matched by reading the folder's listing, never by asking for a
// spelling: the file system itself ignores case, so every spelling would seem
// to exist. A save goes to a temporary file written through to the disk,
// then replaces the target in one move that is itself written through.
#include "platform/files/files.h"
#include "platform/files/data_root.h"

#include <windows.h>

#include <algorithm>
#include <cctype>

namespace files {

struct File {
  HANDLE h = INVALID_HANDLE_VALUE;
  bool writing = false;
  bool failed = false;
  bool dropped = false;    // no folder takes writes: accepted and forgotten
  std::string game_path;   // as the game named it, for the observer
  std::wstring target;     // the real path the file replaces
  std::wstring temp;       // the temporary file being written
  std::vector<uint8_t> written;
};

namespace {

WriteObserver write_observer = nullptr;

std::wstring wide(const std::string& s) {
  if (s.empty()) return L"";
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
  std::wstring w(size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), w.data(), n);
  return w;
}

std::string narrow(const std::wstring& w) {
  if (w.empty()) return "";
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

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

std::string join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' || dir.back() == ':' ? dir + name : dir + "/" + name;
}

std::string lower_ascii(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The entry of `dir` that names `name`, or `name` itself when none does: the
// all-lower-case spelling when an entry is spelt so, else the first match in
// byte order (one folder on Windows rarely holds two, but one marked case-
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

void destroy(File* f) {
  if (!f) return;
  if (f->h != INVALID_HANDLE_VALUE) CloseHandle(f->h);
  if (f->writing) DeleteFileW(f->temp.c_str());   // abandoned: the target stays as it was
  delete f;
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

}  // namespace

namespace {

std::string resolve_from(std::string real, const std::vector<std::string>& parts, size_t first) {
  for (size_t i = first; i < parts.size(); i++) real = join(real, match_entry(real, parts[i]));
  return real.empty() ? "." : real;
}

bool is_absolute(const std::string& path) {
  return (path.size() >= 2 && path[1] == ':') || (!path.empty() && (path[0] == '/' || path[0] == '\\'));
}

// The real path for reading, or for writing ("" when writes are dropped).
// Drive and UNC roots are kept as given; only the names below are matched.
std::string resolve_for(const std::string& path, bool writing) {
  const DataRoot* root = data_root();
  if (root && !is_absolute(path)) {
    std::vector<std::string> parts = split(path);
    if (!parts.empty() && is_data_name(parts[0])) {
      if (writing) return root->write.empty() ? "" : resolve_from(root->write, parts, 1);
      for (const std::string& folder : root->read) {
        std::string real = resolve_from(folder, parts, 1);
        if (GetFileAttributesW(wide(real).c_str()) != INVALID_FILE_ATTRIBUTES) return real;
      }
      return root->read.empty() ? "" : resolve_from(root->read.front(), parts, 1);
    }
  }
  std::string start, rest = path;
  if (path.size() >= 2 && path[1] == ':') {
    start = path.substr(0, 2) + "/";
    rest = path.substr(2);
  } else if (is_absolute(path)) {
    start = "/";
  }
  return resolve_from(start, split(rest), 0);
}

}  // namespace

std::string resolve(const std::string& path) { return resolve_for(path, false); }

PathType path_type(const std::string& path) {
  switch (kind_of(wide(resolve(path)))) {
    case Kind::file: return PATH_FILE;
    case Kind::folder: return PATH_FOLDER;
    default: return PATH_NONE;
  }
}

FileRef open_read(const std::string& path) {
  std::wstring real = wide(resolve(path));
  if (kind_of(real) != Kind::file) return FileRef(nullptr, destroy);
  HANDLE h = CreateFileW(real.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) return FileRef(nullptr, destroy);
  if (GetFileType(h) != FILE_TYPE_DISK) {   // the entry changed since it was looked at
    CloseHandle(h);
    return FileRef(nullptr, destroy);
  }
  File* f = new File;
  f->h = h;
  f->game_path = path;
  f->target = real;
  return FileRef(f, destroy);
}

FileRef open_write(const std::string& path) {
  std::string real_utf8 = resolve_for(path, true);
  if (real_utf8.empty()) {
    File* f = new File;
    f->writing = f->dropped = true;
    f->game_path = path;
    return FileRef(f, destroy);
  }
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
    File* f = new File;
    f->h = h;
    f->writing = true;
    f->game_path = path;
    f->target = real;
    f->temp = temp;
    return FileRef(f, destroy);
  }
  return FileRef(nullptr, destroy);
}

int32_t read_int(File& f) {
  if (f.writing || f.h == INVALID_HANDLE_VALUE) return 0;
  uint8_t b[4] = {0, 0, 0, 0};
  DWORD got = 0;
  while (got < 4) {
    DWORD r = 0;
    if (!ReadFile(f.h, b + got, 4 - got, &r, nullptr) || r == 0) break;
    got += r;
  }
  return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

void write_int(File& f, int32_t v) {
  if (!f.writing || f.failed) return;
  uint32_t u = uint32_t(v);
  uint8_t b[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
  DWORD w = 0;
  if (!f.dropped && (!WriteFile(f.h, b, 4, &w, nullptr) || w != 4)) {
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
  bool ok = !f->failed && FlushFileBuffers(f->h);
  ok = CloseHandle(f->h) && ok;
  f->h = INVALID_HANDLE_VALUE;
  // rename() would refuse an existing target here; this replaces it in one step
  // and returns only once the move is on disk.
  if (ok) ok = MoveFileExW(f->temp.c_str(), f->target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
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
  LARGE_INTEGER size;
  if (!GetFileSizeEx(f->h, &size) || uint64_t(size.QuadPart) > max_bytes) return false;
  out.reserve(size_t(size.QuadPart));
  uint8_t buf[65536];
  for (;;) {
    DWORD r = 0;
    if (!ReadFile(f->h, buf, sizeof buf, &r, nullptr)) {
      out.clear();
      return false;
    }
    if (r == 0) break;
    if (out.size() + r > max_bytes) {   // grew while being read
      out.clear();
      return false;
    }
    out.insert(out.end(), buf, buf + r);
  }
  return true;
}

void set_write_observer(WriteObserver obs) { write_observer = obs; }

}  // namespace files
