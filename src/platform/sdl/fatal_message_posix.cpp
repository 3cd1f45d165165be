// Desktops on POSIX systems start games from a terminal or a launcher that
// keeps stderr: the caller's line is the whole message.
#include "platform/sdl/fatal_message.h"

namespace plat {

void show_fatal_message(const std::string&, const std::string&) {}

}  // namespace plat
