// The desktop device the game runs on: SDL2 for window, input, joysticks,
// sound and time. Each job lives in its own file of this folder (display,
// events, keymap, joystick, audio_output, layout, icon); this class only joins
// them up.
#pragma once
#include <string>

#include "platform/device.h"
#include "platform/sdl/parts.h"

namespace plat {

class SdlDevice : public Device {
 public:
  SdlDevice();
  ~SdlDevice() override;

  void set_title(const std::string& title) override;
  bool open_display(int width, int height) override;
  void close_display() override;
  void present(const uint32_t* pixels, bool vsync) override;
  bool can_wait_for_refresh() override { return sdl_.display.can_wait_for_refresh(); }
  int refresh_rate_hz() override { return sdl_.display.refresh_rate_hz(); }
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

  // For tests and tools.
  SdlDisplay& display() { return sdl_.display; }
  const SdlAudio& audio_output() const { return sdl_.audio; }
  bool audio_silent() const { return sdl_.silent_mix.running(); }

 private:
  std::string title_;
  SdlParts sdl_;

  void report(const std::string& line) const;
};

}  // namespace plat
