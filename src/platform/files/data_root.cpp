/*
 * Keeps the current data root in one optional: set_data_root replaces it, and data_root returns a
 * pointer into it, null when unset, which the next set can invalidate.
 */
#include "platform/files/data_root.h"

#include <cctype>

namespace files {

namespace {
std::optional<DataRoot> current;
}

void set_data_root(std::optional<DataRoot> root) { current = std::move(root); }

const DataRoot* data_root() { return current ? &*current : nullptr; }

bool is_data_name(const std::string& component) {
  if (component.size() != 4) return false;
  for (size_t i = 0; i < 4; i++)
    if (std::tolower(static_cast<unsigned char>(component[i])) != "data"[i]) return false;
  return true;
}

std::string user_data_home(const char* xdg_data_home, const char* home) {
  // Relative values are invalid by the XDG rules and are ignored.
  if (xdg_data_home && xdg_data_home[0] == '/') return xdg_data_home;
  if (!home || home[0] != '/') return "";
  std::string base = home;
  // A home of "/" gives "/.local/share", with no doubled slash.
  if (base.back() != '/') base += '/';
  return base + ".local/share";
}

}  // namespace files
