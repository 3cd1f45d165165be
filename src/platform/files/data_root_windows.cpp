// The Windows build runs beside its data folder like a checkout: it never
// finds an installed layout, so no user folder is prepared.
#include "platform/files/data_root.h"

namespace files {

std::string executable_path() { return ""; }

std::string real_folder(const std::string&) { return ""; }

bool prepare_writable_folder(const std::string&, std::string& why) {
  why = "not supported on this system";
  return false;
}

}  // namespace files
