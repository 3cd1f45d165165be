// Keyboard and mouse state kept from the device's events, and the joystick
// read by sampling (a request to the device, answered by its return value). Counts are up-to-down transitions, returned and cleared by
// the hit queries; discarding leaves a still-held key up until pressed again.
#include "platform/input/input.h"

#include <climits>

#include "platform/device.h"
#include "platform/host/host.h"

namespace input {
namespace {

static_assert(JOY_BUTTONS == plat::JoySample::BUTTONS);

struct Button {
  bool down = false;
  int hits = 0;
};

void press(Button& b) {
  if (b.down) return;
  b.down = true;
  if (b.hits < INT_MAX) b.hits++;
}

Button keys[KEY_COUNT];
Button buttons[MOUSE_BUTTONS + 1];   // index 0 unused
int pointer_x = 0, pointer_y = 0;
int area_w = 640, area_h = 480;
bool active = true;

// The pointer stays on the picture, as a system pointer over its window does:
// a pointer over a bar, or moved past an edge, reads as the edge pixel.
int clamp(int v, int size) { return v < 0 ? 0 : v >= size ? size - 1 : v; }
void place_pointer(int x, int y) {
  pointer_x = clamp(x, area_w);
  pointer_y = clamp(y, area_h);
}

void discard_keys_and_mouse() {
  for (Button& k : keys) k = Button{};
  for (Button& b : buttons) b = Button{};
}

constexpr int MAX_PORTS = 8;
struct JoyPort {
  uint32_t last_buttons = 0;
  int hits[JOY_BUTTONS] = {};
};
JoyPort ports[MAX_PORTS];

bool valid_key(int vk) { return vk >= 0 && vk < KEY_COUNT; }
bool valid_button(int b) { return b >= 1 && b <= MOUSE_BUTTONS; }
void poll() { host::pump_events(); }

// Takes a fresh sample and counts the buttons that went down since the last
// one. Null when the port has no joystick.
const plat::JoySample* sample(int port, plat::JoySample& out) {
  if (port < 0 || port >= MAX_PORTS || port >= host::device().joystick_count()) return nullptr;
  out = host::device().joystick_sample(port);
  JoyPort& p = ports[port];
  uint32_t went_down = out.buttons & ~p.last_buttons;
  for (int b = 0; b < JOY_BUTTONS; b++)
    if ((went_down >> b & 1u) && p.hits[b] < INT_MAX) p.hits[b]++;
  p.last_buttons = out.buttons;
  return &out;
}

}  // namespace

bool key_down(int vk) {
  poll();
  return valid_key(vk) && keys[vk].down;
}

int key_hits(int vk) {
  poll();
  if (!valid_key(vk)) return 0;
  int n = keys[vk].hits;
  keys[vk].hits = 0;
  return n;
}

// Discarding polls first so that presses still waiting in the system's queue
// are discarded with the rest.
void flush_keys() {
  poll();
  for (Button& k : keys) k = Button{};
}

bool mouse_down(int button) {
  poll();
  return valid_button(button) && buttons[button].down;
}

int mouse_hits(int button) {
  poll();
  if (!valid_button(button)) return 0;
  int n = buttons[button].hits;
  buttons[button].hits = 0;
  return n;
}

int mouse_x() {
  poll();
  return pointer_x;
}

int mouse_y() {
  poll();
  return pointer_y;
}

void mouse_xy(int& x, int& y) {
  poll();
  x = pointer_x;
  y = pointer_y;
}

// A move the user made before this call is taken in first, so the program's
// placement wins.
void move_mouse(int x, int y) {
  poll();
  place_pointer(x, y);
  // The device answers with where its pointer landed.
  const plat::Point p = host::device().warp_pointer(pointer_x, pointer_y);
  place_pointer(p.x, p.y);
}

void flush_mouse() {
  poll();
  for (Button& b : buttons) b = Button{};
}

bool joy_down(int button, int port) {
  poll();
  plat::JoySample s;
  if (!sample(port, s) || button < 0 || button >= JOY_BUTTONS) return false;
  return s.buttons >> button & 1u;
}

int joy_hits(int button, int port) {
  poll();
  plat::JoySample s;
  if (!sample(port, s) || button < 0 || button >= JOY_BUTTONS) return 0;
  int n = ports[port].hits[button];
  ports[port].hits[button] = 0;
  return n;
}

float joy_x(int port) {
  poll();
  plat::JoySample s;
  return sample(port, s) ? s.x : 0.0f;
}

float joy_y(int port) {
  poll();
  plat::JoySample s;
  return sample(port, s) ? s.y : 0.0f;
}

int joystick_count() { return host::device().joystick_count(); }

// Auto-repeat is not a press; a key-up after a discard finds the key already up.
void apply(const plat::Event& e) {
  switch (e.kind) {
    case plat::Event::KEY:
      if (!valid_key(e.code) || e.repeat) return;
      if (e.down)
        press(keys[e.code]);
      else
        keys[e.code].down = false;
      break;
    case plat::Event::BUTTON:
      if (!valid_button(e.code)) return;
      if (e.down)
        press(buttons[e.code]);
      else
        buttons[e.code].down = false;
      break;
    case plat::Event::POINTER:
      place_pointer(e.x, e.y);
      break;
    case plat::Event::FOCUS:
      // Presses made before or during a suspension are lost, both ways round.
      if (e.down == active) return;
      active = e.down;
      discard_keys_and_mouse();
      break;
    case plat::Event::CLOSE:
      break;
  }
}

void set_pointer_area(int width, int height) {
  area_w = width > 0 ? width : 1;
  area_h = height > 0 ? height : 1;
  place_pointer(pointer_x, pointer_y);
}

void peek_pointer(int& x, int& y) {
  x = pointer_x;
  y = pointer_y;
}

void reset_all() {
  for (Button& k : keys) k = Button{};
  for (Button& b : buttons) b = Button{};
  for (JoyPort& p : ports) p = JoyPort{};
  pointer_x = pointer_y = 0;
  active = true;
}

}  // namespace input
