// Frame pacing: the choice between vsync and the clock, and the timer pacer's
// arithmetic on the virtual clock.
#include "shell/harness.h"

namespace {

class PacingTest : public GameTest {
 protected:
  std::vector<uint32_t> present_times;
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_TRUE(dev.open_display(gfx::SCREEN_W, gfx::SCREEN_H));
    frame_presented_hook = nullptr;
  }
  void record_presents() {
    dev.on_present = [this] { present_times.push_back(host::millisecs()); };
  }
};

TEST_F(PacingTest, ModeChoice) {
  struct Case {
    bool vsync_display, software;
    int want_mode;
    uint32_t min_ms, max_ms;   // time the measurement took
    uint32_t millihertz = 60000;
    int reported_hz = 0;
  };
  // A refresh every 16 or 17 ms: three matching presents end it at once.
  // Presents that do not wait: the full second runs out. A display drawn by
  // the CPU cannot wait at all: nothing is measured. Any other refresh takes
  // a steady run of 100 ms: slower than 59 Hz is paced by the clock alone,
  // faster than 61 Hz by the clock with presents waiting for the refresh. The
  // quick 60 Hz answer is not taken when the system reports another rate.
  const Case cases[] = {{true, false, PACING_VSYNC, 33, 70},
                        {false, false, PACING_TIMER, 1000, 1001},
                        {true, true, PACING_TIMER, 0, 0},
                        {true, false, PACING_VSYNC, 33, 70, 59940},
                        {true, false, PACING_VSYNC, 33, 70, 60000, 60},
                        {true, false, PACING_VSYNC, 100, 150, 60000, 144},   // the presents say otherwise
                        {true, false, PACING_TIMER, 100, 150, 50000},
                        {true, false, PACING_TIMER, 100, 150, 30000},
                        {true, false, PACING_TIMER_VSYNC, 100, 150, 62000, 62},
                        {true, false, PACING_TIMER_VSYNC, 100, 150, 66667},
                        {true, false, PACING_TIMER_VSYNC, 100, 150, 75000},
                        {true, false, PACING_TIMER_VSYNC, 100, 150, 120000},
                        {true, false, PACING_TIMER_VSYNC, 100, 150, 143900},
                        {true, false, PACING_TIMER_VSYNC, 100, 150, 144000, 144},
                        {true, false, PACING_TIMER_VSYNC, 100, 150, 165000},
                        {true, false, PACING_TIMER_VSYNC, 100, 150, 240000},
                        {true, false, PACING_TIMER, 1000, 1001, 1000000}};   // 1 ms: never a wait
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "vsync display " << c.vsync_display << " software " << c.software
                                    << " at " << c.millihertz << " mHz, reported " << c.reported_hz);
    dev.vsync_display = c.vsync_display;
    dev.software_display = c.software;
    dev.refresh_millihertz = c.millihertz;
    dev.reported_hz = c.reported_hz;
    const uint32_t t0 = host::millisecs();
    choose_pacing();
    const uint32_t took = host::millisecs() - t0;
    EXPECT_EQ(pacing_mode, c.want_mode);
    EXPECT_GE(took, c.min_ms);
    EXPECT_LE(took, c.max_ms);
    EXPECT_EQ(frames_presented, 0u);   // measuring presents are not frames
    if (c.vsync_display && !c.software && c.millihertz < 500000) {
      // The period found is the display's, to within the clock's millisecond
      // over the three periods of the quick answer.
      const double period_us = 1e9 / c.millihertz;
      EXPECT_NEAR(refresh_period_us, period_us, period_us * 0.025);
    } else {
      EXPECT_EQ(refresh_period_us, 0u);
    }
  }
}

// The decision from the durations alone, as a real clock may give them.
TEST_F(PacingTest, RefreshMeterReadsJitteryDurations) {
  const struct {
    const char* what;
    std::vector<uint32_t> took;
    int want_mode;        // -1: still undecided after them all
    size_t decided_after;
  } cases[] = {
      {"60 Hz, a short first present", {5, 17, 16, 17}, PACING_VSYNC, 4},
      {"60 Hz, three spanning 48 ms wait for one more", {16, 17, 15, 17, 16, 17}, PACING_VSYNC, 4},
      {"66.7 Hz passes the one-period test but not the span", {15, 15, 15, 15, 15, 15, 15}, PACING_TIMER_VSYNC, 7},
      {"144 Hz from a clock that reads 6, 7 or 8", {3, 7, 7, 6, 8, 7, 6, 7, 7, 6, 8, 7, 6, 7, 7, 6}, PACING_TIMER_VSYNC,
       16},
      {"240 Hz", std::vector<uint32_t>(26, 4), PACING_TIMER_VSYNC, 25},
      {"50 Hz", {20, 20, 21, 19, 20}, PACING_TIMER, 5},
      {"presents that never wait", std::vector<uint32_t>(500, 1), -1, 0},
      {"presents that wait at random", {3, 12, 5, 30, 2, 9, 17, 4, 25, 8, 3, 40, 6}, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RefreshMeter m;
    size_t used = 0;
    for (uint32_t t : c.took) {
      used++;
      if (meter_present(m, t)) break;
    }
    EXPECT_EQ(m.mode, c.want_mode);
    if (c.want_mode >= 0) {
      EXPECT_EQ(used, c.decided_after);
    }
  }
}

TEST_F(PacingTest, TimerSixtyEarlyFramesTakeOneSecond) {
  dev.vsync_display = false;
  choose_pacing();
  ASSERT_EQ(pacing_mode, PACING_TIMER);
  const uint32_t start = host::millisecs();
  record_presents();
  for (int i = 0; i < 120; ++i) present_frame();
  ASSERT_EQ(present_times.size(), 120u);
  EXPECT_EQ(present_times[59] - start, 1000u + 1);   // each present itself costs the device 1 ms
  EXPECT_EQ(present_times[119] - present_times[59], 1000u);
  // Steps of 16 ms with the extra millisecond on two frames of every three.
  for (size_t i = 1; i < 6; ++i) EXPECT_EQ(present_times[i] - present_times[i - 1], i % 3 == 0 ? 16u : 17u);
  EXPECT_EQ(frames_presented, 120u);
}

TEST_F(PacingTest, LateFrameIsNotCaughtUp) {
  dev.vsync_display = false;
  choose_pacing();
  record_presents();
  for (int i = 0; i < 3; ++i) present_frame();
  dev.advance(50);   // a frame whose work took 50 ms
  present_frame();
  present_frame();
  present_frame();
  ASSERT_EQ(present_times.size(), 6u);
  EXPECT_EQ(present_times[3] - present_times[2], 50u + 1);   // shown at once, late
  // Then paced normally from the new due time, not shortened to make up.
  EXPECT_EQ(present_times[4] - present_times[3], 17u);
  EXPECT_EQ(present_times[5] - present_times[4], 17u);
}

TEST_F(PacingTest, VsyncFramesWaitForTheRefreshOnly) {
  choose_pacing();
  ASSERT_EQ(pacing_mode, PACING_VSYNC);
  record_presents();
  for (int i = 0; i < 60; ++i) present_frame();
  for (size_t i = 1; i < present_times.size(); ++i) {
    EXPECT_GE(present_times[i] - present_times[i - 1], 16u);
    EXPECT_LE(present_times[i] - present_times[i - 1], 17u);
  }
  const uint32_t span = present_times[59] - present_times[0];   // 59 refreshes of 16.7 ms
  EXPECT_TRUE(span == 983u || span == 984u) << span;
}

// Paced by the clock on a fast display: every present waits for the refresh
// and lands on one; a frame is shown at the first refresh after its due time
// (so never early: no speed-up), and however the frames' work varies, up to
// a refresh period, never more than two refresh periods after it (so no
// drift: the schedule absorbs the waits). A frame whose work took longer
// than a refresh period needs two of them, and is late like any slow frame.
TEST_F(PacingTest, FastDisplaysKeepTheClocksScheduleAndEveryPresentWaits) {
  for (uint32_t mhz : {66667u, 75000u, 120000u, 143900u, 144000u, 165000u, 240000u}) {
    SCOPED_TRACE(testing::Message() << mhz << " mHz");
    dev.refresh_millihertz = mhz;
    const uint64_t unsynced = dev.unsynced_presents();
    choose_pacing();
    ASSERT_EQ(pacing_mode, PACING_TIMER_VSYNC);
    const uint32_t start = host::millisecs();
    const uint32_t period = uint32_t((1000000 + mhz - 1) / mhz);
    present_times.clear();
    record_presents();
    uint32_t latest = 0;
    for (uint32_t i = 1; i <= 600; ++i) {
      dev.advance((i * 7) % (period - 1));   // the frame's work: up to the last whole ms before a refresh
      present_frame();
      const uint32_t t = present_times.back(), due = start + i * 1000 / 60;
      ASSERT_GT(t, due) << "frame " << i;
      latest = std::max(latest, t - due);
      const uint64_t k = uint64_t(t) * mhz / 1000000;   // a refresh of the display, at t
      ASSERT_TRUE(k * 1000000 / mhz == t || (k + 1) * 1000000 / mhz == t) << "frame " << i << " at " << t;
    }
    EXPECT_LE(latest, 2 * period);
    EXPECT_EQ(dev.unsynced_presents(), unsynced);
  }
}

// Three minutes of frames on a 144 Hz display (and one of 59.94 Hz, paced by
// its refresh like 60 Hz): the game keeps 60 frames a second of the clock.
TEST_F(PacingTest, LongRunKeepsSixtyFramesASecond) {
  const struct {
    uint32_t mhz;
    int mode;
    double frames_per_second;
  } cases[] = {{144000, PACING_TIMER_VSYNC, 60.0}, {59940, PACING_VSYNC, 59.94}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mhz);
    dev.refresh_millihertz = c.mhz;
    choose_pacing();
    ASSERT_EQ(pacing_mode, c.mode);
    const uint32_t start = host::millisecs();
    const uint32_t frames = 3 * 60 * 60;
    for (uint32_t i = 1; i <= frames; ++i) {
      dev.advance(i % 11);
      present_frame();
    }
    const double seconds = (host::millisecs() - start) / 1000.0;
    EXPECT_NEAR(frames / seconds, c.frames_per_second, 0.01);
  }
}

// On a fast display a frame late by more than the refresh can explain
// restarts the schedule, as with the clock alone; one late by less keeps it.
TEST_F(PacingTest, FastDisplayLateFrameIsNotCaughtUp) {
  dev.refresh_millihertz = 144000;
  choose_pacing();
  ASSERT_EQ(pacing_mode, PACING_TIMER_VSYNC);
  record_presents();
  for (int i = 0; i < 3; ++i) present_frame();
  dev.advance(50);   // a frame whose work took 50 ms
  for (int i = 0; i < 61; ++i) present_frame();
  ASSERT_EQ(present_times.size(), 64u);
  EXPECT_LE(present_times[3] - present_times[2], 50u + 7);   // shown at the next refresh, late
  // Then paced from the new due time: no frame shorter than two refreshes
  // to make up, and sixty frames take a second.
  for (size_t i = 5; i < present_times.size(); ++i) EXPECT_GE(present_times[i] - present_times[i - 1], 13u) << i;
  EXPECT_NEAR(double(present_times[63] - present_times[3]), 1000.0, 7.0);
}

}  // namespace
