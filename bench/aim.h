// The aiming player: during play the hand goes under the riding turkey that
// will be over it when a fork gets there, and throws. The benchmark's whole
// game and the soak tool play with it.
#pragma once

namespace bench {

constexpr int HAND_Y = 442;   // the hand's row: the pointer's height during play

class Aimer {
 public:
  // Asked once a frame during play: the x to move the hand to and throw from
  // now, or -1 for no throw this frame (the fork is out, a throw is already
  // on its way, or no turkey can be reached).
  int throw_at();
  // Forgets a throw that was asked for but never made: a pause or the end of
  // the game swallowed its click.
  void forget() { queued_ = false; }

 private:
  bool queued_ = false;
};

}  // namespace bench
