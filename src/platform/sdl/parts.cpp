// SdlParts: what the SDL devices share.
#include "platform/sdl/parts.h"

#include <SDL2/SDL.h>

namespace plat {

void SdlParts::display_opened() {
  focus = FocusTracker{};
  // Remembered so that close_display quits the joystick subsystems only when this call started
  // them.
  joysticks_ready = SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) == 0;
  if (joysticks_ready) joysticks.open_all();
}

void SdlParts::close_display() {
  joysticks.close_all();
  if (joysticks_ready) SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
  joysticks_ready = false;
  display.close();
}

uint64_t SdlParts::clock() {
  const uint64_t now = SDL_GetTicks64();
  silent_mix.advance(now);
  return now;
}

bool SdlParts::open_audio(std::string& error) {
  // Stopped first, so the clock no longer mixes once a sound output may be pulling the mix.
  silent_mix.stop();
  if (audio.open(error)) return true;
  // Counts from now, so time spent before this call is not mixed in one burst on the next clock
  // reading.
  silent_mix.start(SdlAudio::RATE, SDL_GetTicks64());
  return false;
}

void SdlParts::close_audio() {
  audio.close();
  silent_mix.stop();
}

}  // namespace plat
