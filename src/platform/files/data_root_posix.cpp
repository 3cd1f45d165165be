// Finding the executable and preparing the user's folder on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/files/data_root.h"

namespace files {

namespace {
std::string canonical(const std::string& path) {
  // realpath with a null buffer allocates its result, which is copied and freed here; any failure,
  // such as a missing path, yields "".
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return "";
  std::string out = real;
  free(real);
  return out;
}
}  // namespace

std::string executable_path() { return canonical("/proc/self/exe"); }

std::string real_folder(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "";
  return canonical(path);
}

std::string user_app_data() { return ""; }

bool prepare_writable_folder(const std::string& path, std::string& why) {
  if (path.empty() || path[0] != '/') {
    why = "not an absolute path";
    return false;
  }
  // Creates each prefix that ends before a slash, then the whole path: "/a/b" tries "/a" and then
  // "/a/b", accepting folders that already exist.
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      why = part + ": " + std::strerror(errno);
      return false;
    }
    if (slash == std::string::npos) break;
  }
  struct stat st;
  // EEXIST also covers an existing non-folder, so the final path is checked here.
  if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    why = path + ": not a folder";
    return false;
  }
  // access() says yes to root on a read-only mount: try a real file.
  std::string probe = path + "/.write-probe-XXXXXX";
  // mkstemp rewrites the X characters in place, so probe then holds the real name for unlink.
  int fd = mkstemp(probe.data());
  if (fd < 0) {
    why = path + ": " + std::strerror(errno);
    return false;
  }
  ::close(fd);
  unlink(probe.c_str());
  return true;
}

}  // namespace files
