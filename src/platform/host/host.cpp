// The host: the current device, the application's state (active or
// suspended, close requested) as the device reports it, and the display,
// audio and clock calls passed on to the device.
#include "platform/host/host.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/device.h"
#include "platform/input/input.h"
#include "platform/render/render.h"

namespace host {
namespace {
// Null until use_device() is called; device() aborts rather than hand out a null reference.
plat::Device* current = nullptr;
// Follows the down flag of the latest FOCUS event, separately from the input module's own focus
// flag.
bool active = true;
bool close_pending = false;

// Input sees each event before the host's state does, in arrival order, so a FOCUS event has
// already discarded key and mouse input when `active` changes.
void deliver(const std::vector<plat::Event>& events) {
  for (const plat::Event& e : events) {
    input::apply(e);
    if (e.kind == plat::Event::FOCUS) active = e.down;
    if (e.kind == plat::Event::CLOSE) close_pending = true;
  }
}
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
// The pointer area is set even when the device then fails to open.
bool open_display(int width, int height) {
  input::set_pointer_area(width, height);
  return device().open_display(width, height);
}
void close_display() { device().close_display(); }
void present(bool vsync) { device().present(gfx::back_buffer(), vsync); }
bool can_wait_for_refresh() { return device().can_wait_for_refresh(); }
int refresh_rate_hz() { return device().refresh_rate_hz(); }
void hide_pointer() { device().show_pointer(false); }
void open_audio() { device().open_audio(); }
void close_audio() { device().close_audio(); }

void pump_events() {
  std::vector<plat::Event> events;
  device().poll_events(events);
  deliver(events);
}

// Pumping first lets a focus change still queued in the device count.
bool suspended() {
  pump_events();
  return !active;
}

// Reading clears the flag, so one or several closes since the last query answer true once.
bool close_requested() {
  pump_events();
  bool r = close_pending;
  close_pending = false;
  return r;
}

void wait_events(int timeout_ms) {
  std::vector<plat::Event> events;
  device().wait_events(timeout_ms, events);
  deliver(events);
}

uint32_t millisecs() { return device().millisecs(); }
void delay(int ms) { device().delay(ms); }

// Leaves the current device and the input module's state as they are.
void reset_state() {
  active = true;
  close_pending = false;
}

}  // namespace host
