// The headless device: no window, no sound card, no real time. The virtual
// clock moves only by delay, presentation and waiting for events; the virtual
// display refreshes at refresh_millihertz (at 60 Hz refresh k comes at
// floor(k * 1000 / 60) ms).
#include "platform/headless/headless_device.h"

#include <algorithm>
#include <cstdio>


namespace plat {
namespace {

constexpr int JOY_AXES = 2, JOY_BUTTON_COUNT = 4;

}  // namespace

// The first refresh after `ms` (a present made at a refresh waits for the next).
uint64_t HeadlessDevice::refresh_after(uint64_t ms) const {
  const uint64_t mhz = refresh_millihertz ? refresh_millihertz : 60000;
  uint64_t k = ms * mhz / 1000000;   // refresh k is at or before ms
  while (k * 1000000 / mhz <= ms) k++;
  return k * 1000000 / mhz;
}

HeadlessDevice::HeadlessDevice() = default;
HeadlessDevice::~HeadlessDevice() = default;

void HeadlessDevice::set_title(const std::string& t) { title = t; }

bool HeadlessDevice::open_display(int width, int height) {
  if (!display_available) {
    std::fprintf(stderr, "gobblestamp: no display could be opened\n");
    return false;
  }
  frame_pixels_ = size_t(width) * size_t(height);
  frame_.assign(frame_pixels_, 0);
  joystick_seen_ = joystick_attached_;
  return true;
}

void HeadlessDevice::close_display() {}

void HeadlessDevice::present(const uint32_t* pixels, bool vsync) {
  if (pixels) frame_.assign(pixels, pixels + frame_pixels_);
  if (vsync && vsync_display)
    advance(uint32_t(refresh_after(clock_ms_) - clock_ms_));
  else
    advance(1);
  presents_++;
  if (!vsync) unsynced_presents_++;
  if (on_present) on_present();
}

void HeadlessDevice::show_pointer(bool visible) { pointer_visible = visible; }

Point HeadlessDevice::warp_pointer(int x, int y) {
  if (on_warp) on_warp(x, y);
  return {x, y};
}

void HeadlessDevice::poll_events(std::vector<Event>& out) {
  out.insert(out.end(), queue_.begin(), queue_.end());
  queue_.clear();
}

void HeadlessDevice::wait_events(int timeout_ms, std::vector<Event>& out) {
  if (queue_.empty() && timeout_ms > 0) {
    uint64_t until = clock_ms_ + uint64_t(timeout_ms);
    if (!timers_.empty()) until = std::min<uint64_t>(until, std::max<uint64_t>(timers_.begin()->first, clock_ms_));
    advance(uint32_t(until - clock_ms_));
  }
  poll_events(out);
}

uint32_t HeadlessDevice::millisecs() { return uint32_t(clock_ms_); }

void HeadlessDevice::delay(int ms) {
  if (ms > 0) advance(uint32_t(ms));
}

int HeadlessDevice::joystick_count() { return joystick_seen_ ? 1 : 0; }

JoySample HeadlessDevice::joystick_sample(int port) {
  if (!joystick_seen_ || port != 0) return JoySample{};
  JoySample s = joy_;
  joy_.buttons &= ~joy_tapped_;
  joy_tapped_ = 0;
  return s;
}

void HeadlessDevice::open_audio() {
  mixer_.start(audio_rate, clock_ms_, [this](const int16_t* stereo, int frames) {
    if (capture_audio) audio_out.insert(audio_out.end(), stereo, stereo + 2 * frames);
  });
}

void HeadlessDevice::close_audio() { mixer_.stop(); }

void HeadlessDevice::attach_joystick() { joystick_attached_ = true; }

void HeadlessDevice::push_key(int vk, bool down) { push(Event::key(vk, down)); }
void HeadlessDevice::push_mouse_button(int button, bool down) { push(Event::button(button, down)); }
void HeadlessDevice::push_mouse_move(int x, int y) { push(Event::pointer(x, y)); }
void HeadlessDevice::push_close() { push(Event::close()); }
void HeadlessDevice::push_focus(bool active) { push(Event::focus(active)); }

void HeadlessDevice::set_joy_button(int button, bool down) {
  if (button < 0 || button >= JOY_BUTTON_COUNT) return;
  joy_tapped_ &= ~(1u << button);
  if (down)
    joy_.buttons |= 1u << button;
  else
    joy_.buttons &= ~(1u << button);
}

void HeadlessDevice::tap_joy_button(int button) {
  if (button < 0 || button >= JOY_BUTTON_COUNT) return;
  joy_.buttons |= 1u << button;
  joy_tapped_ |= 1u << button;
}

void HeadlessDevice::set_joy_axis(int axis, float value) {
  if (axis < 0 || axis >= JOY_AXES) return;
  value = std::clamp(value, -1.0f, 1.0f);
  (axis == 0 ? joy_.x : joy_.y) = value;
}

void HeadlessDevice::schedule(uint32_t at_ms, std::function<void()> fn) {
  // at_ms is on the scale of millisecs(), which wraps after 49.7 days like any
  // 32-bit millisecond clock: taken as the nearest such moment, up to 24.8
  // days ahead, or due at once when it lies behind.
  const int32_t ahead = int32_t(at_ms - uint32_t(clock_ms_));
  const uint64_t at = clock_ms_ + uint64_t(std::max(ahead, 0));
  timers_.emplace(at, std::move(fn));
  run_timers();
}

// The clock moves in steps that stop at every timer on the way, so that a
// timer sees the clock at its own time and the audio mixed up to it.
void HeadlessDevice::advance(uint32_t ms) {
  const uint64_t end = clock_ms_ + ms;
  run_timers();
  while (clock_ms_ < end) {
    uint64_t next = end;   // every timer left lies after the clock
    if (!timers_.empty()) next = std::min<uint64_t>(next, timers_.begin()->first);
    mixer_.advance(next);
    clock_ms_ = next;
    run_timers();
  }
}

void HeadlessDevice::run_timers() {
  while (!timers_.empty() && timers_.begin()->first <= clock_ms_) {
    auto fn = std::move(timers_.begin()->second);
    timers_.erase(timers_.begin());
    fn();
  }
}

}  // namespace plat
