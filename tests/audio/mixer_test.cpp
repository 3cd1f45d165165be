// Channels and the mix, with sounds made straight from PCM so that every
// output sample can be predicted: a steady level shows gain and clicks, a
// rising ramp (sample i has the value i) shows the place in the sound.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <thread>

#include "platform/sound/sound.h"
#include "platform/sound/clocked_mixer.h"
#include "platform/sound/sound_data.h"

using sound::ChannelRef;
using sound::SoundRef;

namespace {

// The output rate every test sets in SetUp and the default rate of the made sounds, so one frame
// of a sound lines up with one frame of output unless a test picks another rate.
constexpr int RATE = 44100;
// At 44100 Hz, 100 frames is about 2.3 ms, so a reading at this index of a buffer lies past a fade
// of a couple of milliseconds that began at the buffer's start.
constexpr int SETTLED = 100;   // frames after which any fade or volume change is over

// A mono sound holding `value` in every frame: once settled at volume 1, both output sides should
// read exactly `value`.
SoundRef level(int value, int frames, bool loop = false, int rate = RATE) {
  return sound::make_sound("level.ogg", rate, 1, std::vector<int16_t>(size_t(frames), int16_t(value)),
                           loop);
}

// Frame i holds the value i, so a settled output sample names the frame being played; int16_t(i)
// would wrap past 32767, so callers stay far below that length.
SoundRef rising(int frames) {
  std::vector<int16_t> s(static_cast<size_t>(frames));
  for (int i = 0; i < frames; i++) s[size_t(i)] = int16_t(i);
  return sound::make_sound("rising.ogg", RATE, 1, s, false);
}

// Output is interleaved stereo, two samples per frame, left first.
std::vector<int16_t> mix(int frames) {
  std::vector<int16_t> out(size_t(frames) * 2);
  sound::mix(out.data(), frames);
  return out;
}

int left(const std::vector<int16_t>& out, int frame) { return out[size_t(frame) * 2]; }
int right(const std::vector<int16_t>& out, int frame) { return out[size_t(frame) * 2 + 1]; }

// Every test leaves the mixer empty: what it started is stopped or has ended,
// and the mixer has let go of it.
class Mixer : public testing::Test {
 protected:
  // Length and the clocked tests change the output rate, so each test starts again from RATE.
  void SetUp() override { sound::set_output_rate(RATE); }
  // Stops what the test held, then mixes long enough for every fade to finish and every ended
  // channel to be released; any channel still alive after that fails the test here.
  void TearDown() override {
    for (auto& c : held) sound::stop(*c);
    held.clear();
    mix(4096);
    EXPECT_EQ(sound::channels_alive(), 0);
  }
  // The channel is cued paused and gets its volume before resume, so it fades in straight to that
  // gain; holding it lets TearDown stop it.
  ChannelRef start(const SoundRef& s, float volume = 1) {
    ChannelRef c = sound::cue_sound(s);
    sound::set_volume(*c, volume);
    sound::resume(*c);
    held.push_back(c);
    return c;
  }
  std::vector<ChannelRef> held;
};

TEST_F(Mixer, ChannelGoesThroughCueResumePauseStopWithoutClicks) {
  // Ten seconds, so the sound cannot end while the test runs.
  ChannelRef c = sound::cue_sound(level(20000, RATE * 10));
  held.push_back(c);
  std::vector<int16_t> all;
  auto record = [&](int frames) {
    std::vector<int16_t> out = mix(frames);
    all.insert(all.end(), out.begin(), out.end());
    return out;
  };

  EXPECT_FALSE(sound::playing(*c));
  std::vector<int16_t> out = record(256);
  // The level is positive, so a maximum of 0 means the whole buffer is silent.
  EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0) << "a cued channel is paused";

  sound::resume(*c);
  EXPECT_TRUE(sound::playing(*c));
  out = record(256);
  // The fade-in starts on the first frame mixed after resume, not a buffer later.
  EXPECT_GT(left(out, 0), 0) << "heard in the very next buffer";
  EXPECT_EQ(left(out, SETTLED), 20000);
  EXPECT_EQ(right(out, SETTLED), 20000);

  sound::pause(*c);
  EXPECT_FALSE(sound::playing(*c));
  out = record(256);
  EXPECT_EQ(left(out, SETTLED), 0);
  EXPECT_EQ(sound::channels_alive(), 1) << "a paused channel stays with the mixer";

  sound::resume(*c);
  EXPECT_TRUE(sound::playing(*c));
  out = record(256);
  EXPECT_EQ(left(out, SETTLED), 20000);

  sound::stop(*c);
  EXPECT_FALSE(sound::playing(*c));
  out = record(256);
  EXPECT_EQ(left(out, SETTLED), 0);
  sound::resume(*c);
  // Resume after stop has no effect; the channel stays stopped.
  EXPECT_FALSE(sound::playing(*c)) << "stopped for good";
  out = record(256);
  EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0);

  int jump = 0;
  // Samples two apart are the same side in consecutive frames; a largest step of 400 means the
  // 20000 level rises or falls over at least 50 frames at every start, pause and stop.
  for (size_t i = 2; i < all.size(); i++) jump = std::max(jump, std::abs(all[i] - all[i - 2]));
  EXPECT_LE(jump, 20000 / 50) << "starting, pausing and stopping fade in a few milliseconds";
}

TEST_F(Mixer, PauseKeepsThePlaceWhileItFadesOut) {
  ChannelRef c = start(rising(20000));
  std::vector<int16_t> out = mix(1000);
  // At volume 1, frame 999 of the output carries frame 999 of the sound, so the place and the gain
  // are both exact here.
  EXPECT_EQ(left(out, 999), 999);
  sound::pause(*c);
  mix(500);
  sound::resume(*c);
  out = mix(300);
  // Output frame j after resume carries sound frame 1000 + j, so the 500 frames mixed while the
  // pause faded out did not move the place.
  for (int j = SETTLED; j < 300; j++) ASSERT_EQ(left(out, j), 1000 + j) << j;
}

// expect_volume is what get_volume reports after clamping; expect_level is the settled output of a
// 20000 level at that volume.
struct VolumeCase {
  const char* name;
  float volume;
  bool while_playing;
  float expect_volume;
  int expect_level;   // of a 20000 level
};

class Volume : public Mixer, public testing::WithParamInterface<VolumeCase> {};

TEST_P(Volume, TakesEffectAtOnce) {
  const VolumeCase& v = GetParam();
  ChannelRef c = sound::cue_sound(level(20000, RATE));
  held.push_back(c);
  if (!v.while_playing) sound::set_volume(*c, v.volume);
  sound::resume(*c);
  std::vector<int16_t> out = mix(200);
  // Waits until the channel plays at full level, so the change happens mid-sound rather than at
  // the start.
  if (v.while_playing) {
    ASSERT_EQ(left(out, 199), 20000);
    sound::set_volume(*c, v.volume);
    out = mix(200);
    if (v.expect_level != 20000) {
      // The first sample of the next buffer already falls below 20000 instead of holding the old
      // gain for a while.
      EXPECT_LT(left(out, 0), 20000) << "the change starts at once";
    }
  }
  EXPECT_EQ(sound::get_volume(*c), v.expect_volume);
  EXPECT_EQ(left(out, SETTLED), v.expect_level);
  EXPECT_EQ(right(out, 199), v.expect_level);
  // Volume 0 does not pause: the channel keeps its place and stays playing.
  EXPECT_TRUE(sound::playing(*c)) << "a silent channel still plays";
}

// Out-of-range and NaN volumes are clamped into 0..1, with NaN read as 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, Volume,
    testing::Values(VolumeCase{"half_before_start", 0.5f, false, 0.5f, 10000},
                    VolumeCase{"quarter_while_playing", 0.25f, true, 0.25f, 5000},
                    VolumeCase{"zero_while_playing", 0.f, true, 0.f, 0},
                    VolumeCase{"above_one", 7.f, false, 1.f, 20000},
                    VolumeCase{"below_zero", -3.f, true, 0.f, 0},
                    VolumeCase{"not_a_number", std::numeric_limits<float>::quiet_NaN(), false, 0.f, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A sound of `frames` at sound_rate lasts frames * out_rate / sound_rate output frames; for
// example 4800 frames at 48000 Hz played into 44100 Hz gives 4800 * 44100 / 48000 = 4410.
struct LengthCase {
  int sound_rate, out_rate, frames, expect_output_frames;
};

class Length : public Mixer, public testing::WithParamInterface<LengthCase> {};

// The sound still plays one frame before its computed end, and within two more frames it has ended
// and the mixer has released it.
TEST_P(Length, OneShotEndsRightAfterItsLastFrameAndIsLetGo) {
  const LengthCase& l = GetParam();
  sound::set_output_rate(l.out_rate);
  ChannelRef c = start(level(1000, l.frames, false, l.sound_rate), 0.f);   // silent plays too
  mix(l.expect_output_frames - 1);
  EXPECT_TRUE(sound::playing(*c));
  mix(2);
  EXPECT_FALSE(sound::playing(*c));
  EXPECT_EQ(sound::channels_alive(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rates, Length,
                         testing::Values(LengthCase{44100, 44100, 1000, 1000},
                                         LengthCase{22050, 44100, 500, 1000},
                                         LengthCase{48000, 44100, 4800, 4410},
                                         LengthCase{44100, 22050, 1000, 500}),
                         [](const auto& info) {
                           return std::to_string(info.param.sound_rate) + "_into_" +
                                  std::to_string(info.param.out_rate);
                         });

TEST_F(Mixer, ChannelsNobodyHoldsPlayOnToTheirEnd) {
  // A thousand short effects started and forgotten are all heard together.
  for (int i = 0; i < 1000; i++) {
    // The ChannelRef dies at the end of each pass, so only the mixer keeps these channels.
    ChannelRef c = sound::cue_sound(level(10, 200));
    sound::resume(*c);
  }
  EXPECT_EQ(sound::channels_alive(), 1000);
  std::vector<int16_t> out = mix(300);
  // 1000 channels of 10 add up to 10000 at frame 150, inside the limiter's threshold and so exact;
  // by frame 250 the 200-frame sounds are over.
  EXPECT_EQ(left(out, 150), 10000);
  EXPECT_EQ(left(out, 250), 0);
  EXPECT_EQ(sound::channels_alive(), 0);

  // One the owner drops halfway sounds exactly as one it keeps.
  ChannelRef kept = start(rising(3000));
  ChannelRef dropped = sound::cue_sound(rising(3000));
  sound::resume(*dropped);
  out = mix(1000);
  dropped.reset();
  out = mix(2000);
  // Both channels reach frame 2999 together, so the last frame is 2 * 2999 = 5998: dropping the
  // reference neither stopped nor shifted the sound.
  EXPECT_EQ(left(out, 1999), 2 * 2999);
  EXPECT_EQ(sound::channels_alive(), 0);

  // A paused channel nobody can resume any more is let go.
  ChannelRef paused = sound::cue_sound(level(10, RATE));
  sound::resume(*paused);
  mix(100);
  sound::pause(*paused);
  mix(100);
  EXPECT_EQ(sound::channels_alive(), 1);
  // Releasing the last reference to a paused channel frees it at once, without waiting for a mix.
  paused.reset();
  EXPECT_EQ(sound::channels_alive(), 0);
}

struct SumCase {
  int a, b, expect;
};

class Sum : public Mixer, public testing::WithParamInterface<SumCase> {};

// Sums up to the limiter's threshold come out exact; louder ones are eased below full scale.
TEST_P(Sum, OverlappingChannelsAddThroughTheSoftLimiter) {
  start(level(GetParam().a, RATE));
  start(level(GetParam().b, RATE));
  EXPECT_EQ(left(mix(200), SETTLED), GetParam().expect);
}

// 20000 + 4576 coming out exact shows the threshold is at least 24576; 30000 + 30000 = 60000 is
// eased to 31229, and opposite signs cancel to an exact 0.
INSTANTIATE_TEST_SUITE_P(Levels, Sum,
                         testing::Values(SumCase{10000, 5000, 15000}, SumCase{20000, 4576, 24576},
                                         SumCase{30000, 30000, 31229}, SumCase{-30000, -20000, -30771},
                                         SumCase{32767, 32767, 31402}, SumCase{30000, -30000, 0}));

struct LoopCase {
  int rate, channels;
};

class Loop : public Mixer, public testing::WithParamInterface<LoopCase> {};

TEST_P(Loop, RunsOnAcrossTheSeamAsOneWave) {
  // Two cycles of a sine a loop; played looped it must be the endless sine.
  const auto [rate, channels] = GetParam();
  // A period of 100 sound frames and two periods per sound, so the loop's seam lies on a whole
  // cycle.
  constexpr int PERIOD = 100, LEN = 2 * PERIOD, A = 20000;
  std::vector<int16_t> pcm;
  for (int i = 0; i < LEN; i++)
    for (int c = 0; c < channels; c++)
      pcm.push_back(int16_t(std::lrint(A * std::sin(2 * std::numbers::pi * i / PERIOD + c))));
  start(sound::make_sound("loop.ogg", rate, channels, pcm, true));
  const std::vector<int16_t> out = mix(3000);   // some fifteen seams
  for (int j = SETTLED; j < 3000; j++) {
    // The channel plays rate / RATE sound frames per output frame; at 22050 Hz one period spans
    // 200 output frames, and at 48000 Hz about 92.
    const double phase = 2 * std::numbers::pi * j * (double(rate) / RATE) / PERIOD;
    // The tolerance leaves room for rounding and for rates other than 44100.
    ASSERT_NEAR(left(out, j), A * std::sin(phase), 25) << j;
    ASSERT_NEAR(right(out, j), A * std::sin(phase + (channels - 1)), 25) << j;
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, Loop,
                         testing::Values(LoopCase{44100, 1}, LoopCase{22050, 2}, LoopCase{48000, 2}),
                         [](const auto& info) {
                           return std::to_string(info.param.rate) +
                                  (info.param.channels == 1 ? "_mono" : "_stereo");
                         });

// Tells what the game did to its channels, in order.
struct Trace : sound::Observer {
  std::vector<std::string> seen;
  // `first` tells the first resume of a channel apart from later ones.
  void on_resume(const sound::Channel&, bool first) override {
    seen.push_back(first ? "start" : "resume");
  }
  void on_pause(const sound::Channel&) override { seen.push_back("pause"); }
  void on_stop(const sound::Channel&) override { seen.push_back("stop"); }
  void on_volume(const sound::Channel&, float v) override {
    seen.push_back("volume " + std::to_string(v));
  }
};

TEST_F(Mixer, SilentChannelsTakeEveryOperation) {
  // Neither channel has a sound: every operation is accepted and reported to the observer, yet the
  // channel never plays and never counts as alive.
  for (ChannelRef c : {sound::idle_channel(), sound::cue_sound(nullptr)}) {
    Trace trace;
    sound::set_observer(&trace);
    EXPECT_EQ(sound::channel_sound(*c), nullptr);
    EXPECT_FALSE(sound::playing(*c));
    sound::set_volume(*c, 0.5f);
    EXPECT_EQ(sound::get_volume(*c), 0.5f);
    sound::resume(*c);
    EXPECT_FALSE(sound::playing(*c));
    sound::pause(*c);
    sound::resume(*c);
    sound::stop(*c);
    EXPECT_FALSE(sound::playing(*c));
    sound::set_observer(nullptr);
    const std::vector<int16_t> out = mix(256);
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0);
    EXPECT_EQ(sound::channels_alive(), 0);
    EXPECT_EQ(trace.seen, (std::vector<std::string>{"volume 0.500000", "start", "pause", "resume",
                                                     "stop"}));
  }
}

TEST_F(Mixer, ObserverHearsEveryOperationAndTheFirstStart) {
  Trace trace;
  sound::set_observer(&trace);
  SoundRef s = level(100, RATE);
  ChannelRef c = sound::cue_sound(s);
  held.push_back(c);
  // Volume 3 is reported as 1.000000, so the observer sees the clamped value.
  sound::set_volume(*c, 3.f);
  sound::resume(*c);
  // A resume while already playing is still reported, as is the resume after stop, which has no
  // effect.
  sound::resume(*c);
  sound::pause(*c);
  sound::resume(*c);
  sound::stop(*c);
  sound::resume(*c);
  sound::set_observer(nullptr);
  EXPECT_EQ(sound::channel_sound(*c), s.get());
  EXPECT_EQ(trace.seen, (std::vector<std::string>{"volume 1.000000", "start", "resume", "pause",
                                                   "resume", "stop", "resume"}));
}

// A script of operations at fixed frames, mixed in buffers of `chunk` frames.
std::vector<int16_t> run_script(int chunk) {
  // The 22050 Hz stereo loop and the 48000 Hz mono shot both differ from the output rate, and the
  // loop's 777 frames fall across buffer ends at varying places; the sample values are only
  // varied, repeatable data.
  SoundRef loop_sound = sound::make_sound("a.ogg", 22050, 2, [] {
    std::vector<int16_t> v;
    for (int i = 0; i < 777; i++) {
      v.push_back(int16_t(i * 37 % 20000 - 10000));
      v.push_back(int16_t(i * 91 % 16000 - 8000));
    }
    return v;
  }(), true);
  SoundRef shot = sound::make_sound("b.ogg", 48000, 1, [] {
    std::vector<int16_t> v;
    for (int i = 0; i < 5000; i++) v.push_back(int16_t(i * 53 % 30000 - 15000));
    return v;
  }(), false);
  ChannelRef a = sound::cue_sound(loop_sound);
  std::vector<int16_t> all;
  auto advance = [&](int frames) {
    while (frames > 0) {
      const int n = std::min(frames, chunk);
      std::vector<int16_t> out = mix(n);
      all.insert(all.end(), out.begin(), out.end());
      frames -= n;
    }
  };
  sound::set_volume(*a, 0.7f);
  sound::resume(*a);
  // 3001 frames is not a multiple of any chunk size tried, so later operations land inside
  // buffers.
  advance(3001);
  {
    // The shot's reference ends with this block, so it plays on with nobody holding it.
    ChannelRef b = sound::cue_sound(shot);
    sound::resume(*b);
  }
  advance(2000);
  sound::set_volume(*a, 0.2f);
  advance(1500);
  sound::pause(*a);
  // Resume comes only 40 frames after pause, while the fade-out is still in progress.
  advance(40);
  sound::resume(*a);
  advance(2500);
  sound::stop(*a);
  advance(1000);
  return all;
}

TEST_F(Mixer, SameOperationsGiveTheSameSamplesHoweverTheBuffersFall) {
  // Running the same script twice with 512 shows it repeats exactly; chunks of 1, 37 and 4410 then
  // show the buffer size changes no sample.
  const std::vector<int16_t> ref = run_script(512);
  EXPECT_EQ(run_script(512), ref);
  for (int chunk : {1, 37, 4410}) EXPECT_EQ(run_script(chunk), ref) << chunk;
}

// Nothing here is asserted: the test passes if both threads finish without crashing or hanging,
// and TearDown then checks that every channel is released.
TEST_F(Mixer, MixingOnAnotherThreadWhileTheGameOperates) {
  std::atomic<bool> done{false};
  std::thread device([&] {
    int16_t buf[512 * 2];
    while (!done) sound::mix(buf, 512);
  });
  SoundRef shot = level(1000, 300);
  ChannelRef loop = start(level(500, 1000, true));
  for (int i = 0; i < 3000; i++) {
    ChannelRef c = sound::cue_sound(shot);
    sound::set_volume(*c, float(i % 10) / 10);
    sound::resume(*c);
    if (i % 3 == 0) sound::pause(*c);
    if (i % 5 == 0) sound::stop(*c);
    if (i % 7 == 0) sound::pause(*loop);
    if (i % 11 == 0) sound::resume(*loop);
    (void)sound::playing(*loop);
    if (i % 100 == 0) (void)sound::channels_alive();
  }
  done = true;
  device.join();
}

// Without a sound card the clock drives the mix: effects end when they would
// have been heard to the end and the mixer lets go of them, so a long session
// piles up no channels and "playing" keeps its meaning.
TEST_F(Mixer, WithoutASoundCardChannelsStillEndInTime) {
  sound::ClockedMixer out;
  // The second argument is the clock's time in milliseconds, which advance then moves forward.
  out.start(RATE, 1000);
  // RATE / 10 = 4410 frames, which is 100 ms of sound.
  SoundRef tenth = level(1000, RATE / 10);
  std::vector<ChannelRef> effects;
  for (int i = 0; i < 50; i++) {
    effects.push_back(sound::cue_sound(tenth));
    sound::resume(*effects.back());
  }
  ChannelRef loop = start(level(500, 1000, true));
  // 50 ms after the start, the effects are halfway through.
  out.advance(1050);
  EXPECT_TRUE(sound::playing(*effects.front()));
  // 101 ms after the start the 100 ms effects have ended even though no sound card pulled them.
  out.advance(1101);
  for (const ChannelRef& c : effects) EXPECT_FALSE(sound::playing(*c));
  EXPECT_TRUE(sound::playing(*loop));
  effects.clear();
  // Once the references are dropped, the ended effects are released and the held loop remains.
  out.advance(1102);
  EXPECT_EQ(sound::channels_alive(), 1) << "only the loop is left";

  // A very long absence mixes no more than the longest sound, and time goes on.
  out.advance(1102 + 24ull * 3600 * 1000);
  EXPECT_TRUE(sound::playing(*loop));
  out.stop();
}

// With a sink (the headless device's capture) every frame due is mixed and
// handed over, the fraction of a frame carried between advances, and a long
// absence is mixed whole; without one it is cut to the longest sound.
TEST_F(Mixer, ClockedMixingHandsEveryFrameDueToItsSink) {
  // Advancing in 3 ms steps makes 6.615 frames due each time, so the fraction has to be carried
  // for the total to come out exact.
  constexpr int rate = 2205;   // 2.205 frames a millisecond
  // Two seconds longer than MAX_SOUND_SECONDS, so the case without a sink is cut while the case
  // with one is not.
  const uint64_t absence_ms = uint64_t(sound::MAX_SOUND_SECONDS + 2) * 1000;
  // With a sink, the 1000 ms from 500 to 1500 give exactly 2205 frames and the absence is handed
  // over whole; without one, nothing reaches the counter.
  const struct { bool sink; uint64_t first_second, absence; } cases[] = {
      {true, rate, absence_ms * rate / 1000},
      {false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sink);
    uint64_t frames = 0;
    int16_t last_left = 0;
    sound::ClockedMixer out;
    // Counts the frames handed over and keeps the left sample of the last frame.
    sound::ClockedMixer::Sink sink = [&](const int16_t* stereo, int n) {
      frames += uint64_t(n);
      last_left = stereo[2 * (n - 1)];
    };
    out.start(rate, 500, c.sink ? sink : nullptr);
    EXPECT_EQ(sound::output_rate(), rate);
    ChannelRef loop = start(level(1000, 441, true));
    // 501 + 3 * 333 = 1500, so the loop stops exactly at 1500.
    for (uint64_t ms = 501; ms <= 1500; ms += 3) out.advance(ms);   // ends at 1500
    // Going back to 1400 mixes nothing, so the count stays at one second's worth.
    out.advance(1400);   // the clock never goes back
    EXPECT_EQ(frames, c.first_second);
    frames = 0;
    out.advance(1500 + absence_ms);
    EXPECT_EQ(frames, c.absence);
    if (c.sink) {
      // The loop still sounds at its full level of 1000 at the end of the long absence.
      EXPECT_EQ(last_left, 1000);
    }
    EXPECT_TRUE(sound::playing(*loop));
    sound::stop(*loop);
    out.stop();
  }
}

}  // namespace
