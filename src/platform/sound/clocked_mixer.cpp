// The mixer driven by a clock instead of a sound card.
#include "platform/sound/clocked_mixer.h"

#include <algorithm>

#include "platform/sound/sound.h"
#include "platform/sound/sound_data.h"

namespace sound {

void ClockedMixer::start(int rate, uint64_t now_ms, Sink sink) {
  set_output_rate(rate);
  rate_ = rate;
  last_ms_ = now_ms;
  frac_ = 0;
  sink_ = std::move(sink);
  running_ = true;
}

void ClockedMixer::advance(uint64_t now_ms) {
  if (!running_ || now_ms <= last_ms_) return;
  uint64_t elapsed = now_ms - last_ms_;
  if (!sink_) elapsed = std::min<uint64_t>(elapsed, uint64_t(MAX_SOUND_SECONDS + 1) * 1000);
  last_ms_ = now_ms;
  const uint64_t due = elapsed * uint64_t(rate_) + frac_;
  uint64_t frames = due / 1000;
  frac_ = due % 1000;
  // In pieces: a long lag or wait must not need its whole sound at once (the
  // mix does not depend on how it is cut).
  constexpr int PIECE = 4096;
  int16_t piece[PIECE * MIX_CHANNELS];
  while (frames > 0) {
    const int n = int(std::min<uint64_t>(frames, PIECE));
    mix(piece, n);
    if (sink_) sink_(piece, n);
    frames -= uint64_t(n);
  }
}

}  // namespace sound
