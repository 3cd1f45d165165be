// The mixer driven by a clock, wherever no sound card pulls the mix: the
// desktop device without an audio output, and the headless device's virtual
// clock. Each advance mixes the frames due between the last moment and now,
// carrying the fraction of a frame to the next, so channels run in time, end
// and are reclaimed, and "playing" means what it does with a card. A sink, when
// given, receives every mixed frame; without one the frames are thrown away,
// and after a long absence (a suspension, a debugger) no more is mixed than the
// longest sound can last, since by then every sound that can end has ended.
#pragma once
#include <cstdint>
#include <functional>

namespace sound {

class ClockedMixer {
 public:
  using Sink = std::function<void(const int16_t* stereo, int frames)>;

  // Sets the mixer's output rate and starts counting from now_ms.
  void start(int rate, uint64_t now_ms, Sink sink = nullptr);
  void stop() { running_ = false; }
  bool running() const { return running_; }
  // Mixes the sound due between the last call (or the start) and now_ms.
  void advance(uint64_t now_ms);

 private:
  bool running_ = false;
  int rate_ = 0;
  uint64_t last_ms_ = 0;
  uint64_t frac_ = 0;   // frames * 1000 not yet mixed
  Sink sink_;
};

}  // namespace sound
