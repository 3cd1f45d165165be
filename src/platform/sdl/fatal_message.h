// The one error that ends the game before it starts (no display to open),
// told where the player looks: the line on stderr is written by the caller;
// a windowed Windows program has no console, so there it also comes as a
// message box.
#pragma once
#include <string>

namespace plat {

void show_fatal_message(const std::string& title, const std::string& line);

}  // namespace plat
