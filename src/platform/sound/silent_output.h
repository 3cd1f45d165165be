// An audio output for when there is no sound card: it mixes what would have
// played up to the clock and throws it away, so that channels still run in
// time, end, and are reclaimed, and "playing" means what it does with a card.
#pragma once
#include <cstdint>

namespace plat {

class SilentOutput {
 public:
  void start(int rate, uint64_t now_ms);
  void stop() { running_ = false; }
  bool running() const { return running_; }
  // Mixes (and discards) the sound due between the last call and now_ms.
  void advance(uint64_t now_ms);

 private:
  bool running_ = false;
  int rate_ = 0;
  uint64_t last_ms_ = 0;
  uint64_t frac_ = 0;   // frames * 1000 not yet mixed
};

}  // namespace plat
