// SdlDevice: the Device interface over the SDL parts.
#include "platform/sdl/sdl_device.h"

#include <SDL2/SDL.h>

#include <cstdio>

#include "platform/sdl/fatal_message.h"

namespace plat {

SdlDevice::SdlDevice() {
  // Gamepad buttons by position (south, east, west), whatever is printed on them.
  SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // The joystick reads what it is, focus or not: the game itself stops
  // asking while it is suspended.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
}

SdlDevice::~SdlDevice() {
  close_audio();
  close_display();
  SDL_Quit();
}

void SdlDevice::report(const std::string& line) const {
  std::fprintf(stderr, "%s%s\n", title_.empty() ? "" : (title_ + ": ").c_str(), line.c_str());
}

void SdlDevice::set_title(const std::string& title) {
  title_ = title;
  SDL_SetHint(SDL_HINT_APP_NAME, title.c_str());   // how the sound server lists us
  display_.set_title(title);
}

bool SdlDevice::open_display(int width, int height) {
  close_display();
  std::string error;
  if (!display_.open(title_, width, height, error)) {
    report(error);
    show_fatal_message(title_, error);   // the game cannot go on without one
    return false;
  }
  focus_ = FocusTracker{};
  // Joysticks are enumerated here once; ones plugged in later are not seen.
  joysticks_ready_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) == 0;
  if (joysticks_ready_) joysticks_.open_all();
  return true;
}

void SdlDevice::close_display() {
  joysticks_.close_all();
  if (joysticks_ready_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
  joysticks_ready_ = false;
  display_.close();
}

void SdlDevice::present(const uint32_t* pixels, bool vsync) { display_.present(pixels, vsync); }

void SdlDevice::show_pointer(bool visible) { display_.show_pointer(visible); }

// SDL reports the warp only with a later event; the position it lands on is
// returned so that the game reads it at once.
Point SdlDevice::warp_pointer(int x, int y) { return display_.warp_pointer(x, y); }

void SdlDevice::poll_events(std::vector<Event>& out) {
  if (!display_.is_open()) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) translate_event(e, display_, focus_, out);
}

void SdlDevice::wait_events(int timeout_ms, std::vector<Event>& out) {
  if (!display_.is_open()) {
    delay(timeout_ms);
    return;
  }
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, timeout_ms > 0 ? timeout_ms : 0)) translate_event(e, display_, focus_, out);
  poll_events(out);
  clock();
}

// Without a sound card the clock drives the mix: every reading of the clock,
// and every wait, brings the mixer up to the time.
uint64_t SdlDevice::clock() {
  const uint64_t now = SDL_GetTicks64();
  silent_mix_.advance(now);
  return now;
}

uint32_t SdlDevice::millisecs() { return uint32_t(clock()); }

void SdlDevice::delay(int ms) {
  if (ms > 0) SDL_Delay(Uint32(ms));
  clock();
}

int SdlDevice::joystick_count() { return joysticks_.count(); }

JoySample SdlDevice::joystick_sample(int port) { return joysticks_.sample(port); }

void SdlDevice::open_audio() {
  std::string error;
  silent_mix_.stop();
  if (audio_.open(error)) return;
  report(error);
  silent_mix_.start(SdlAudio::RATE, SDL_GetTicks64());
}

void SdlDevice::close_audio() {
  audio_.close();
  silent_mix_.stop();
}

}  // namespace plat
