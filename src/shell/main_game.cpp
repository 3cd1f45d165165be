// The game executable: the shell over the SDL2 desktop device.
#include <cstdlib>

#include "platform/host/host.h"
#include "platform/sdl/sdl_device.h"
#include "shell/data_folders.h"
#include "shell/game.h"

int main() {
  use_data_folders(files::executable_path(), std::getenv("XDG_DATA_HOME"), std::getenv("HOME"),
                   files::user_app_data());
  plat::SdlDevice dev;
  host::use_device(&dev);
  return run_game();
}
