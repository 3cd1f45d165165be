// Data files on POSIX systems: names matched through the folder's entries,
// reads that open only regular files and never block, and saves written to a
// temporary file beside the target that replaces it atomically once it is
// complete and on disk.
#include "platform/files/files_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <utility>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace files {

namespace {

struct DiskFile : File {
  int fd = -1;
  std::string target;   // the real path the file replaces
  std::string temp;     // the temporary file being written
  // Given the temporary file it writes, a file being written; else one being read.
  DiskFile(int handle, const std::string& path, std::string real, std::string temporary = {})
      : fd(handle), target(std::move(real)), temp(std::move(temporary)) {
    game_path = path;
    writing = !temp.empty();
  }
  ~DiskFile() override {
    if (fd >= 0) ::close(fd);
    if (writing) unlink(temp.c_str());   // abandoned: the target stays as it was
  }
};

DiskFile& disk(File& f) { return static_cast<DiskFile&>(f); }

std::string parent_of(const std::string& real) {
  size_t slash = real.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : real.substr(0, slash);
}

}  // namespace

namespace sys {

std::string root_of(const std::string& path, std::string& rest) {
  rest = path;
  return !path.empty() && path[0] == '/' ? "/" : "";
}

bool exists(const std::string& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}

std::string join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// Every spelling of a name reaches the same entry: the all-lower-case one when
// it exists (so "Data" and "data" both mean the folder data even when a Data
// stands beside it), else the first match in byte order.
std::string match_entry(const std::string& dir, const std::string& name) {
  if (name == "." || name == "..") return name;
  std::string lower = name;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (exists(join(dir, lower))) return lower;
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return name;
  std::string best;
  while (dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, name.c_str()) == 0 && (best.empty() || best > e->d_name)) best = e->d_name;
  }
  closedir(d);
  return best.empty() ? name : best;
}

PathType path_type(const std::string& real) {
  struct stat st;
  if (stat(real.c_str(), &st) != 0) return PATH_NONE;
  if (S_ISREG(st.st_mode)) return PATH_FILE;
  if (S_ISDIR(st.st_mode)) return PATH_FOLDER;
  return PATH_NONE;
}

FileRef open_read(const std::string& game_path, const std::string& real) {
  struct stat st;
  // Checked before opening so that no device is ever opened; checked again on
  // the open descriptor in case the entry changed in between.
  if (stat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return FileRef(nullptr, destroy);
  int fd = ::open(real.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return FileRef(nullptr, destroy);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return FileRef(nullptr, destroy);
  }
  return FileRef(new DiskFile(fd, game_path, real), destroy);
}

FileRef open_write(const std::string& game_path, const std::string& target) {
  std::string real = target;
  struct stat st;
  if (stat(real.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return FileRef(nullptr, destroy);
    // A link to a file: the file it names is replaced, and the link kept.
    if (S_ISREG(st.st_mode)) {
      struct stat lst;
      if (lstat(real.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
        if (char* r = realpath(real.c_str(), nullptr)) {
          real = r;
          free(r);
        }
      }
    }
  }
  std::string dir = parent_of(real);
  size_t slash = real.rfind('/');
  std::string base = slash == std::string::npos ? real : real.substr(slash + 1);
  if (base.empty()) return FileRef(nullptr, destroy);
  static unsigned serial = 0;
  for (int attempt = 0; attempt < 100; attempt++) {
    std::string temp = join(slash == std::string::npos ? "" : dir, "." + base + ".tmp" +
                            std::to_string(getpid()) + "_" + std::to_string(serial++));
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return FileRef(nullptr, destroy);
    }
    return FileRef(new DiskFile(fd, game_path, real, temp), destroy);
  }
  return FileRef(nullptr, destroy);
}

long read_some(File& file, uint8_t* buf, size_t n) {
  DiskFile& f = disk(file);
  if (f.fd < 0) return -1;
  for (;;) {
    ssize_t r = ::read(f.fd, buf, n);
    if (r < 0 && errno == EINTR) continue;
    return long(r);
  }
}

bool write_all(File& file, const uint8_t* p, size_t n) {
  DiskFile& f = disk(file);
  while (n > 0) {
    ssize_t w = ::write(f.fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= size_t(w);
  }
  return true;
}

bool size_of(File& file, uint64_t& size) {
  struct stat st;
  if (fstat(disk(file).fd, &st) != 0) return false;
  size = uint64_t(st.st_size);
  return true;
}

bool commit(File& file) {
  DiskFile& f = disk(file);
  bool ok = !f.failed && fsync(f.fd) == 0;
  ok = (::close(f.fd) == 0) && ok;
  f.fd = -1;
  if (ok) ok = rename(f.temp.c_str(), f.target.c_str()) == 0;
  if (ok) {
    // Makes the rename itself durable.
    int dfd = ::open(parent_of(f.target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      fsync(dfd);
      ::close(dfd);
    }
  }
  return ok;
}

}  // namespace sys

}  // namespace files
