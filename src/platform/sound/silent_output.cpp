// Silent audio output: the mixer driven by the clock instead of a card.
#include "platform/sound/silent_output.h"

#include <algorithm>

#include "platform/sound/sound.h"
#include "platform/sound/sound_data.h"

namespace plat {

void SilentOutput::start(int rate, uint64_t now_ms) {
  sound::set_output_rate(rate);
  rate_ = rate;
  last_ms_ = now_ms;
  frac_ = 0;
  running_ = true;
}

void SilentOutput::advance(uint64_t now_ms) {
  if (!running_ || now_ms <= last_ms_) return;
  // After a long absence (a suspension, a debugger) every sound that can end
  // has ended once its longest possible length has passed: mix no more than that.
  const uint64_t most_ms = uint64_t(sound::MAX_SOUND_SECONDS + 1) * 1000;
  const uint64_t elapsed = std::min(now_ms - last_ms_, most_ms);
  last_ms_ = now_ms;
  const uint64_t due = elapsed * uint64_t(rate_) + frac_;
  uint64_t frames = due / 1000;
  frac_ = due % 1000;
  int16_t scratch[2048 * sound::MIX_CHANNELS];
  while (frames > 0) {
    const int n = int(std::min<uint64_t>(frames, 2048));
    sound::mix(scratch, n);
    frames -= uint64_t(n);
  }
}

}  // namespace plat
