/*
 * Turns finger downs, moves and lifts into pointer and button events. Each finger is recorded in
 * `fingers` in the order it touched, so the first one steers the pointer. A move past the slop
 * spoils that finger's tap. A lift that stayed still, short and near its start clicks, and first
 * places the pointer there if it was the steering finger.
 */
#include "platform/web/touch.h"

#include <algorithm>
#include <cstdlib>

namespace plat {
namespace {

std::vector<TouchGestures::Finger>::iterator find(std::vector<TouchGestures::Finger>& fingers, int64_t id) {
  return std::find_if(fingers.begin(), fingers.end(), [id](const TouchGestures::Finger& f) { return f.id == id; });
}

void click(std::vector<Event>& out) {
  out.push_back(Event::button(1, true));
  out.push_back(Event::button(1, false));
}

}  // namespace

void TouchGestures::down(int64_t id, Point at, uint32_t ms, std::vector<Event>& out) {
  // A second down for a finger already held is ignored, so its start and time stay.
  if (find(fingers, id) != fingers.end()) return;
  fingers.push_back({id, at, ms, true});
  // The hand answers the touch at once, not at the lift.
  if (fingers.size() == 1) out.push_back(Event::pointer(at.x, at.y));
}

void TouchGestures::move(int64_t id, Point at, std::vector<Event>& out) {
  auto f = find(fingers, id);
  if (f == fingers.end()) return;
  if (std::abs(at.x - f->start.x) > TAP_SLOP || std::abs(at.y - f->start.y) > TAP_SLOP) f->still = false;
  if (f == fingers.begin()) out.push_back(Event::pointer(at.x, at.y));
}

void TouchGestures::up(int64_t id, Point at, uint32_t ms, std::vector<Event>& out) {
  auto f = find(fingers, id);
  if (f == fingers.end()) return;
  // Read before the erase, which leaves `f` invalid.
  const bool steering = f == fingers.begin();
  const bool tap = f->still && std::abs(at.x - f->start.x) <= TAP_SLOP && std::abs(at.y - f->start.y) <= TAP_SLOP &&
                   ms - f->since <= TAP_MS;
  fingers.erase(f);
  if (!tap) return;
  if (steering) out.push_back(Event::pointer(at.x, at.y));
  click(out);
}

}  // namespace plat
