// The contract every device fulfils: what the platform layer runs on, the SDL2
// desktop device for the game, or the headless device for tests and tools.
// The host holds the current device; the host, input and sound modules call
// into it, and the game never sees it. A device turns what its system reports
// into a plain list of events and carries out requests (present, move the
// pointer, sample a joystick), answering with return values: it calls into no
// module and knows nothing of input or application state.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// One thing the system reported, in the game's terms.
struct Event {
  enum Kind : uint8_t {
    KEY,        // code: Windows virtual-key code; down; repeat: an auto-repeat
    BUTTON,     // code: mouse button, 1 left, 2 right, 3 middle; down
    POINTER,    // x, y: the pointer in logical pixels (not clamped)
    FOCUS,      // down: the application is now the active one
    CLOSE,      // the user or the system asks the program to end
  };
  Kind kind = KEY;
  int code = 0;
  bool down = false;
  bool repeat = false;
  int x = 0, y = 0;

  static Event key(int vk, bool down, bool repeat = false) { return {KEY, vk, down, repeat, 0, 0}; }
  static Event button(int b, bool down) { return {BUTTON, b, down, false, 0, 0}; }
  static Event pointer(int x, int y) { return {POINTER, 0, false, false, x, y}; }
  static Event focus(bool active) { return {FOCUS, 0, active, false, 0, 0}; }
  static Event close() { return {CLOSE, 0, false, false, 0, 0}; }
  bool operator==(const Event&) const = default;
};

struct JoySample {
  static constexpr int BUTTONS = 32;
  uint32_t buttons = 0;   // bit b set while button b is down
  float x = 0, y = 0;     // -1 .. +1, exactly -1 and +1 at the end stops
};

struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

class Device {
 public:
  virtual ~Device() = default;
  virtual void set_title(const std::string& title) = 0;
  virtual bool open_display(int width, int height) = 0;
  virtual void close_display() = 0;
  // Shows the 640 x 480 buffer (0x00RRGGBB), waiting for the refresh when vsync.
  virtual void present(const uint32_t* pixels, bool vsync) = 0;
  // False when presenting can never wait for the refresh (a software
  // rasteriser): then there is no refresh to measure and the clock paces.
  virtual bool can_wait_for_refresh() = 0;
  // The display's refresh rate in whole hertz as the system reports it; 0
  // when it does not say (a page, for one, is never told).
  virtual int refresh_rate_hz() { return 0; }
  virtual void show_pointer(bool visible) = 0;
  // Moves the system pointer onto logical pixel (x, y), already within the
  // picture; returns the logical pixel it now points at.
  virtual Point warp_pointer(int x, int y) = 0;
  // Appends the system's pending events to `out`, oldest first.
  virtual void poll_events(std::vector<Event>& out) = 0;
  // Sleeps until an event arrives or the timeout passes, then polls.
  virtual void wait_events(int timeout_ms, std::vector<Event>& out) = 0;
  virtual uint32_t millisecs() = 0;
  virtual void delay(int ms) = 0;
  // Joysticks enumerated when the display opened.
  virtual int joystick_count() = 0;
  virtual JoySample joystick_sample(int port) = 0;
  // Opens the audio output, which pulls from sound::mix. Silent when none exists.
  virtual void open_audio() = 0;
  virtual void close_audio() = 0;
};

}  // namespace plat
