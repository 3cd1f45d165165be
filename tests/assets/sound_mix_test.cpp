// The committed sounds at their loudest overlap, played through the real mixer: every effect
// at full volume and the factory loop at full volume too. The alignment is the worst one found
// by adding the samples (as tools/sound/measure.py does): the stab with its dropout, the throw
// up to half a second before them, the bin at any point of the stab, the loop at any point of
// its period, each in steps of a game frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/sound/sound.h"
#include "platform/sound/soft_limiter.h"
#include "platform/sound/sound_data.h"

namespace {

constexpr int RATE = 44100;
constexpr int FRAME = RATE / 60;

sound::SoundRef load(const std::string& name, bool loop) {
  std::ifstream in(std::string(GOBBLE_SOURCE_DIR) + "/data/" + name, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return sound::load_sound_from_memory(bytes.data(), bytes.size(), name, loop);
}

struct Start {
  sound::SoundRef sound;
  int at;   // sample of the overlap where it starts; a loop's `at` is its phase instead
};

// The plain sum of the sounds, one sample per output frame, over `length` samples.
std::vector<int64_t> sum(const std::vector<Start>& starts, int length) {
  std::vector<int64_t> acc(size_t(length), 0);
  for (const Start& s : starts) {
    const std::vector<int16_t>& x = s.sound->samples;
    const int n = int(x.size());
    for (int i = 0; i < length; i++) {
      if (s.sound->loop) {
        acc[size_t(i)] += x[size_t((i + s.at) % n)];
      } else if (i >= s.at && i - s.at < n) {
        acc[size_t(i)] += x[size_t(i - s.at)];
      }
    }
  }
  return acc;
}

int64_t peak(const std::vector<int64_t>& v) {
  int64_t p = 0;
  for (int64_t x : v) p = std::max(p, std::abs(x));
  return p;
}

// Adds each candidate in turn to `chosen` and keeps the one whose sum peaks highest.
void keep_loudest(std::vector<Start>& chosen, const std::vector<Start>& candidates, int length) {
  const std::vector<int64_t> base = sum(chosen, length);
  Start best = candidates.front();
  int64_t top = -1;
  for (const Start& c : candidates) {
    std::vector<int64_t> trial = sum({c}, length);
    for (size_t i = 0; i < trial.size(); i++) trial[i] += base[i];
    const int64_t p = peak(trial);
    if (p > top) top = p, best = c;
  }
  chosen.push_back(best);
}

TEST(SoundMix, WorstOverlapOfTheRealSoundsNeverClipsAndOtherwisePassesExactly) {
  const sound::SoundRef throw_s = load("throw.ogg", false), stab = load("stabed.ogg", false),
                        dropout = load("dropout.ogg", false), trash = load("trashed.ogg", false),
                        factory = load("factory.ogg", true);
  for (const sound::SoundRef& s : {throw_s, stab, dropout, trash, factory}) {
    ASSERT_TRUE(s);
    ASSERT_EQ(s->rate, RATE);   // so the mixer reads each sample as it is, without interpolation
    ASSERT_EQ(s->channels, 1);
  }

  const int lead = 30 * FRAME;   // the earliest throw
  const int length = lead + int(std::max(stab->frames, trash->frames)) + 6 * FRAME;
  std::vector<Start> chosen = {{stab, lead}, {dropout, lead}};
  std::vector<Start> candidates;
  for (int k = 0; k <= 30; k++) candidates.push_back({throw_s, lead - k * FRAME});
  keep_loudest(chosen, candidates, length);
  candidates.clear();
  for (int k = -6; k * FRAME < stab->frames; k++) candidates.push_back({trash, lead + k * FRAME});
  keep_loudest(chosen, candidates, length);
  candidates.clear();
  for (int k = 0; k * FRAME < factory->frames; k++) candidates.push_back({factory, k * FRAME});
  keep_loudest(chosen, candidates, length);
  const std::vector<int64_t> expected = sum(chosen, length);
  // The sounds leave head-room: even this overlap only just reaches full scale, so the
  // limiter eases a few peaks rather than squashing the mix.
  EXPECT_LT(peak(expected), 32768 * 141 / 100) << "more than 3 dB over full scale";
  EXPECT_GT(peak(expected), sound::SOFT_LIMIT_THRESHOLD) << "not an overlap that tests the limiter";

  // Through the mixer: the loop runs to its chosen phase, then each effect starts on its sample.
  sound::set_output_rate(RATE);
  std::vector<sound::ChannelRef> channels;
  auto start = [&](const sound::SoundRef& s) {
    channels.push_back(sound::cue_sound(s));
    sound::set_volume(*channels.back(), 1.0f);
    sound::resume(*channels.back());
  };
  std::vector<int16_t> scratch(2 * size_t(factory->frames));
  auto run = [&](int frames) {
    scratch.resize(2 * size_t(frames));
    sound::mix(scratch.data(), frames);
  };
  std::vector<Start> effects;
  for (const Start& s : chosen) {
    if (s.sound->loop) {
      start(s.sound);
      if (s.at > 0) run(s.at);
    } else {
      effects.push_back(s);
    }
  }
  // Over a channel's 2 ms fade-in the mix is not the plain sum (the encoder leaves a little
  // pre-echo in an effect's silent lead), so those samples are only checked for clipping.
  std::vector<bool> ramping(size_t(length), false);
  for (const Start& s : chosen) {
    // A loop at a later phase faded in before the overlap began.
    const int from = !s.sound->loop ? s.at : s.at == 0 ? 0 : length;
    for (int i = from; i < std::min(length, from + RATE / 500 + 1); i++) ramping[size_t(i)] = true;
  }
  std::sort(effects.begin(), effects.end(), [](const Start& a, const Start& b) { return a.at < b.at; });
  std::vector<int16_t> out;
  int cursor = 0;
  auto record = [&](int until) {
    if (until <= cursor) return;
    run(until - cursor);
    out.insert(out.end(), scratch.begin(), scratch.end());
    cursor = until;
  };
  for (const Start& s : effects) {
    record(s.at);
    start(s.sound);
  }
  record(length);

  int eased = 0;
  for (int i = 0; i < length; i++) {
    const int l = out[2 * size_t(i)], r = out[2 * size_t(i) + 1];
    ASSERT_EQ(l, r) << i;
    ASSERT_LT(std::abs(l), 32767) << "a clamped sample at " << i;
    if (ramping[size_t(i)]) continue;
    // Elsewhere the mix is the plain sum wherever that sum is within the limiter's threshold,
    // and eased but never clipped above it.
    const int64_t want = expected[size_t(i)];
    if (std::abs(want) <= sound::SOFT_LIMIT_THRESHOLD) {
      ASSERT_EQ(l, want) << i;
    } else {
      ++eased;
      ASSERT_LE(std::abs(l), std::abs(want)) << i;
      ASSERT_GT(std::abs(l), sound::SOFT_LIMIT_THRESHOLD) << i;
      ASSERT_EQ(l < 0, want < 0) << i;
    }
  }
  EXPECT_GT(eased, 0);

  for (const sound::ChannelRef& c : channels) sound::stop(*c);
  run(4096);
  EXPECT_EQ(sound::channels_alive(), 0);
}

}  // namespace
