// The headless device: the same platform layer with no window, no sound card
// and no real time. A virtual millisecond clock moves only by delay(), by
// presentation and by waiting for events; the virtual display refreshes at
// 60 Hz or any rate it is given. Input is injected by the caller as events
// into a queue that the next event poll hands over, like a system event
// queue, so it takes the same path through the input module as a real
// session's. Audio is mixed into a sink as the virtual clock advances, so what
// plays can be checked.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "platform/device.h"
#include "platform/sound/clocked_mixer.h"

namespace plat {

class HeadlessDevice : public Device {
 public:
  HeadlessDevice();
  ~HeadlessDevice() override;

  // --- Device ---
  void set_title(const std::string& title) override;
  bool open_display(int width, int height) override;
  void close_display() override;
  void present(const uint32_t* pixels, bool vsync) override;
  bool can_wait_for_refresh() override { return !software_display; }
  int refresh_rate_hz() override { return reported_hz; }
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

  // --- set-up ---
  bool vsync_display = true;      // false: a present never waits and costs 1 ms
  // Refresh k comes at floor(k * 1000000 / refresh_millihertz) ms: 60000 is
  // 60 Hz, 59940 an NTSC 59.94 Hz, 143900 a 143.9 Hz monitor.
  uint32_t refresh_millihertz = 60000;
  int reported_hz = 0;            // the rate the system would report, 0 none
  bool display_available = true;  // false: open_display fails like a machine without a screen
  bool software_display = false;  // true: says it can never wait for the refresh
  void attach_joystick();         // 2 axes, 4 buttons; seen when the display opens
  bool capture_audio = false;     // keep the mixed samples in `audio_out`

  // --- injected input (handed over at the next poll_events, in order) ---
  void push(const Event& e) { queue_.push_back(e); }
  void push_key(int vk, bool down);
  void push_mouse_button(int button, bool down);
  void push_mouse_move(int x, int y);
  void push_close();
  void push_focus(bool active);
  void set_joy_button(int button, bool down);   // joystick state changes at once
  void set_joy_axis(int axis, float value);     // axis 0 x, 1 y
  void tap_joy_button(int button);              // down until one sample has seen it, then up

  // Runs `fn` once the virtual clock has reached `at_ms` (checked whenever the
  // clock moves). Used for "release the button after N ms" and "regain focus".
  void schedule(uint32_t at_ms, std::function<void()> fn);

  // Moves the virtual clock forward (mixing audio for the time that passed).
  void advance(uint32_t ms);

  // --- observation ---
  std::function<void()> on_present;            // after every present
  std::function<void(int, int)> on_warp;       // the program moved the pointer
  const std::vector<uint32_t>& last_frame() const { return frame_; }
  uint64_t presents() const { return presents_; }
  uint64_t unsynced_presents() const { return unsynced_presents_; }   // made without vsync
  std::string title;
  bool pointer_visible = true;
  std::vector<int16_t> audio_out;               // interleaved stereo at audio_rate
  int audio_rate = 44100;

 private:
  std::deque<Event> queue_;
  std::multimap<uint64_t, std::function<void()>> timers_;
  std::vector<uint32_t> frame_;
  size_t frame_pixels_ = 0;
  uint64_t presents_ = 0;
  uint64_t unsynced_presents_ = 0;
  uint64_t clock_ms_ = 0;
  sound::ClockedMixer mixer_;   // runs while the audio output is open
  bool joystick_attached_ = false, joystick_seen_ = false;
  JoySample joy_;
  uint32_t joy_tapped_ = 0;   // buttons to release after the next sample
  void run_timers();
  uint64_t refresh_after(uint64_t ms) const;
};

}  // namespace plat
