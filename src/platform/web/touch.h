// Fingers on the picture, turned into what the game already understands: the
// pointer and the left button. The first finger down steers: the pointer (the
// hand, or a menu's pointer) goes where it touches and follows it. A short,
// still touch is a tap and clicks where it lifts; lifting after a drag or a
// long hold does nothing, so a player can move the hand without throwing. A
// tap by another finger while one steers clicks where the pointer already is
// (one thumb steers, the other throws).
#pragma once
#include <cstdint>
#include <vector>

#include "platform/device.h"

namespace plat {

struct TouchGestures {
  // A tap lifts within this long of touching down...
  static constexpr uint32_t TAP_MS = 400;
  // ...having strayed no further than this, in logical pixels, either way.
  static constexpr int TAP_SLOP = 12;

  struct Finger {
    int64_t id = 0;
    Point start;
    uint32_t since = 0;
    bool still = true;   // within TAP_SLOP of `start` all along
  };
  std::vector<Finger> fingers;   // down now, the steering one first

  // `at` is in logical pixels, `ms` a clock shared by all three.
  void down(int64_t id, Point at, uint32_t ms, std::vector<Event>& out);
  void move(int64_t id, Point at, std::vector<Event>& out);
  void up(int64_t id, Point at, uint32_t ms, std::vector<Event>& out);
  // Forgets every finger (the page lost the focus): none of them will tap.
  void clear() { fingers.clear(); }
};

}  // namespace plat
