// The host: the current device, the application's state (active or
// suspended, close requested) as the device reports it, and the display,
// audio and clock calls passed on to the device.
#include "platform/host/host.h"

#include <cstdio>
#include <cstdlib>

#include "platform/device.h"
#include "platform/input/input.h"
#include "platform/render/render.h"

namespace host {
namespace {
plat::Device* current = nullptr;
bool active = true;
bool close_pending = false;
}  // namespace

void use_device(plat::Device* d) { current = d; }

plat::Device& device() {
  if (!current) {
    std::fprintf(stderr, "gobblestamp: no device in use\n");
    std::abort();
  }
  return *current;
}

void set_title(const std::string& title) { device().set_title(title); }
bool open_display(int width, int height) { return device().open_display(width, height); }
void close_display() { device().close_display(); }
void present(bool vsync) { device().present(gfx::back_buffer(), vsync); }
bool can_wait_for_refresh() { return device().can_wait_for_refresh(); }
void hide_pointer() { device().show_pointer(false); }
void open_audio() { device().open_audio(); }
void close_audio() { device().close_audio(); }

bool suspended() {
  device().poll_events();
  return !active;
}

bool close_requested() {
  device().poll_events();
  bool r = close_pending;
  close_pending = false;
  return r;
}

void wait_events(int timeout_ms) { device().wait_events(timeout_ms); }
uint32_t millisecs() { return device().millisecs(); }
void delay(int ms) { device().delay(ms); }

// Presses made before or during a suspension are lost, both ways round.
void on_focus(bool now_active) {
  if (now_active == active) return;
  active = now_active;
  input::discard_keys_and_mouse();
}

void on_close() { close_pending = true; }

void reset_state() {
  active = true;
  close_pending = false;
}

}  // namespace host
