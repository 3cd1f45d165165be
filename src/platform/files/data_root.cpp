#include "platform/files/data_root.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace files {

namespace {
std::optional<DataRoot> current;
}

void set_data_root(std::optional<DataRoot> root) { current = std::move(root); }

const DataRoot* data_root() { return current ? &*current : nullptr; }

bool is_data_name(const std::string& component) { return strcasecmp(component.c_str(), "data") == 0; }

std::string executable_path() {
  char* real = realpath("/proc/self/exe", nullptr);
  if (!real) return "";
  std::string path = real;
  free(real);
  return path;
}

std::string user_data_home(const char* xdg_data_home, const char* home) {
  // Relative values are invalid by the XDG rules and are ignored.
  if (xdg_data_home && xdg_data_home[0] == '/') return xdg_data_home;
  if (home && home[0] == '/') return std::string(home) + (home[std::strlen(home) - 1] == '/' ? "" : "/") + ".local/share";
  return "";
}

bool prepare_writable_folder(const std::string& path, std::string& why) {
  if (path.empty() || path[0] != '/') {
    why = "not an absolute path";
    return false;
  }
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      why = part + ": " + std::strerror(errno);
      return false;
    }
    if (slash == std::string::npos) break;
  }
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    why = path + ": not a folder";
    return false;
  }
  // access() would say yes to root on a read-only mount: try a real file.
  std::string probe = path + "/.write-probe-XXXXXX";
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
