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
  sdl_.display.set_title(title);
}

bool SdlDevice::open_display(int width, int height) {
  close_display();
  std::string error;
  if (!sdl_.display.open(title_, width, height, error)) {
    report(error);
    show_fatal_message(title_, error);   // the game cannot go on without one
    return false;
  }
  sdl_.display_opened();
  return true;
}

void SdlDevice::close_display() { sdl_.close_display(); }

void SdlDevice::present(const uint32_t* pixels, bool vsync) { sdl_.display.present(pixels, vsync); }

void SdlDevice::show_pointer(bool visible) { sdl_.display.show_pointer(visible); }

// SDL reports the warp only with a later event; the position it lands on is
// returned so that the game reads it at once.
Point SdlDevice::warp_pointer(int x, int y) { return sdl_.display.warp_pointer(x, y); }

void SdlDevice::poll_events(std::vector<Event>& out) {
  if (!sdl_.display.is_open()) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) translate_event(e, sdl_.display, sdl_.focus, out);
}

void SdlDevice::wait_events(int timeout_ms, std::vector<Event>& out) {
  if (!sdl_.display.is_open()) {
    delay(timeout_ms);
    return;
  }
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, timeout_ms > 0 ? timeout_ms : 0)) translate_event(e, sdl_.display, sdl_.focus, out);
  poll_events(out);
  sdl_.clock();   // without a sound card every wait brings the mix up to the time
}

uint32_t SdlDevice::millisecs() { return uint32_t(sdl_.clock()); }

void SdlDevice::delay(int ms) {
  if (ms > 0) SDL_Delay(Uint32(ms));
  sdl_.clock();
}

int SdlDevice::joystick_count() { return sdl_.joysticks.count(); }

JoySample SdlDevice::joystick_sample(int port) { return sdl_.joysticks.sample(port); }

void SdlDevice::open_audio() {
  std::string error;
  if (!sdl_.open_audio(error)) report(error);
}

void SdlDevice::close_audio() { sdl_.close_audio(); }

}  // namespace plat
