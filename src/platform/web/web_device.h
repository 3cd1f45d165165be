// The browser device: the game in a page, over SDL2's emscripten back end.
// The SDL device's parts read the keys, the mouse and the gamepads (the
// browser's Gamepad API) from the page's canvas and play the sound (Web Audio);
// the picture goes to a 2D canvas over it (web_page.h). Fingers become the
// pointer and clicks by gestures of our own (touch.h), and the page's own
// controls press keys through web_page.h.
// What differs is time: a page runs only while the program waits, so every
// wait gives control back to the browser, and presenting waits for the
// browser's animation frame. A hidden page, like a page without the focus,
// suspends the program as another active application does on the desktop.
#pragma once
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/sdl/parts.h"
#include "platform/web/touch.h"

union SDL_Event;
struct SDL_Window;
struct SDL_TouchFingerEvent;

namespace plat {

class WebDevice : public Device {
 public:
  // `on_page_hidden` runs when a wait ends after the page was hidden or left
  // (the display open): a page may never run again after that. It must not wait.
  explicit WebDevice(void (*on_page_hidden)() = nullptr);
  ~WebDevice() override;

  void set_title(const std::string& title) override;
  bool open_display(int width, int height) override;
  void close_display() override;
  // Draws, then waits for the next animation frame (or, without vsync, one
  // turn of the browser's task loop).
  void present(const uint32_t* pixels, bool vsync) override;
  bool can_wait_for_refresh() override { return true; }
  void show_pointer(bool visible) override;
  Point warp_pointer(int x, int y) override;
  void poll_events(std::vector<Event>& out) override;
  void wait_events(int timeout_ms, std::vector<Event>& out) override;
  uint32_t millisecs() override;
  void delay(int ms) override;
  int joystick_count() override;
  JoySample joystick_sample(int port) override;
  void open_audio() override;
  void close_audio() override;

 private:
  SdlParts sdl_;               // its display stays closed: the canvas is window_
  TouchGestures touch_;
  void (*on_page_hidden_)() = nullptr;
  SDL_Window* window_ = nullptr;
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> rgba_;   // the picture in the canvas's byte order

  Point to_logical(int wx, int wy) const;
  void translate(const SDL_Event& e, std::vector<Event>& out);
  Point finger_at(const SDL_TouchFingerEvent& f) const;
  void after_wait();
  void adopt_gamepads();
};

}  // namespace plat
