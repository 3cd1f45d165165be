#include "aim.h"

#include "gameplay/player.h"
#include "gameplay/turkey.h"

namespace bench {

namespace {
constexpr int HAND_MIN_X = 120, HAND_MAX_X = 500;
constexpr int BELT_END_X = 550;
// Frames from the hook's move to the stab test when the fork is in the middle
// of its stab window: the throw comes in the next frame, and the fork climbs
// 2 pixels a frame from y 412 to about y 220.
constexpr int AIM_LEAD_FRAMES = 97;
}  // namespace

int Aimer::throw_at() {
  if (player->fork != 0) {
    queued_ = false;
    return -1;
  }
  if (queued_) return -1;
  for (const auto& t : *turkey_list) {
    if (t->state != 1) continue;
    const float at = t->x + belt_speed * float(AIM_LEAD_FRAMES);
    if (at < float(HAND_MIN_X) || at > float(HAND_MAX_X) || at > float(BELT_END_X)) continue;
    queued_ = true;
    return int(at);
  }
  return -1;
}

}  // namespace bench
