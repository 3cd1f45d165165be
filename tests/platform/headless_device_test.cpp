/*
 * Drives a simulated device whose clock moves only when told to. Vsync presents jump to the next
 * refresh, other presents cost a millisecond, timers fire as the clock passes them, event waits
 * stop early, and audio is mixed for the time that passed.
 */
#include <vector>

#include "headless_fixture.h"
#include "platform/sound/sound.h"

namespace {

using HeadlessDeviceTest = HeadlessTest;

// Refresh k of the virtual display is at floor(k * 1000 / 60) ms; a vsync
// present waits for the first refresh after the clock.
TEST_F(HeadlessDeviceTest, VsyncPresentWaitsForTheNextRefresh) {
  // Refresh 1 is at floor(1000 / 60) = 16 and refresh 2 at 33. A clock already on a refresh, such
  // as 16 or 50, waits for the next one, 33 or 66.
  const struct { uint32_t before, after; } cases[] = {
      {0, 16}, {15, 16}, {16, 33}, {17, 33}, {33, 50}, {49, 50}, {50, 66}, {983, 1000}, {1000, 1016},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    plat::HeadlessDevice d;
    ASSERT_TRUE(d.open_display(640, 480));
    d.advance(c.before);
    d.present(nullptr, true);
    EXPECT_EQ(d.millisecs(), c.after);
  }
}

// Refresh 60 is at floor(60000 / 60) = 1000 ms.
TEST_F(HeadlessDeviceTest, SixtyVsyncPresentsTakeOneSecond) {
  ASSERT_TRUE(dev.open_display(640, 480));
  int presented = 0;
  dev.on_present = [&] { presented++; };
  for (int i = 0; i < 60; i++) dev.present(nullptr, true);
  EXPECT_EQ(dev.millisecs(), 1000u);
  EXPECT_EQ(presented, 60);
  EXPECT_EQ(dev.presents(), 60u);
}

// A display of another rate: refresh k at floor(k * 1000000 / millihertz) ms.
TEST_F(HeadlessDeviceTest, AnyRefreshRate) {
  // For 143900 millihertz, refresh 1 is at floor(1000000 / 143900) = 6, and 1439 presents reach
  // floor(1439 * 1000000 / 143900) = 10000.
  const struct {
    uint32_t millihertz;
    std::vector<uint32_t> first_refreshes;
    uint32_t presents, take_ms;   // so many vsync presents from 0 take so long
  } cases[] = {
      {144000, {6, 13, 20, 27, 34}, 1440, 10000},
      {143900, {6, 13, 20, 27, 34}, 1439, 10000},
      {59940, {16, 33, 50, 66, 83}, 2997, 50000},
      {240000, {4, 8, 12, 16, 20}, 240, 1000},
      {50000, {20, 40, 60, 80, 100}, 50, 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.millihertz);
    plat::HeadlessDevice d;
    d.refresh_millihertz = c.millihertz;
    ASSERT_TRUE(d.open_display(640, 480));
    std::vector<uint32_t> seen;
    for (size_t i = 0; i < c.first_refreshes.size(); i++) {
      d.present(nullptr, true);
      seen.push_back(d.millisecs());
    }
    EXPECT_EQ(seen, c.first_refreshes);
    for (size_t i = c.first_refreshes.size(); i < c.presents; i++) d.present(nullptr, true);
    EXPECT_EQ(d.millisecs(), c.take_ms);
    EXPECT_EQ(d.unsynced_presents(), 0u);
    d.present(nullptr, false);
    EXPECT_EQ(d.unsynced_presents(), 1u);
  }
}

TEST_F(HeadlessDeviceTest, PresentWithoutVsyncCostsOneMillisecond) {
  ASSERT_TRUE(dev.open_display(640, 480));
  dev.delay(5);
  dev.present(nullptr, false);
  EXPECT_EQ(dev.millisecs(), 6u);
  // With the display's vsync off, a present that asks for vsync costs one millisecond like the
  // unsynced one: 6 becomes 7.
  dev.vsync_display = false;
  dev.present(nullptr, true);
  EXPECT_EQ(dev.millisecs(), 7u);
}

TEST_F(HeadlessDeviceTest, PresentKeepsTheFrame) {
  ASSERT_TRUE(dev.open_display(640, 480));
  std::vector<uint32_t> pixels(640 * 480, 0x123456);
  pixels[640 * 479 + 639] = 0xabcdef;
  dev.present(pixels.data(), true);
  EXPECT_EQ(dev.last_frame(), pixels);
}

// Timer times are absolute clock values. Two timers due at 10 run in the order they were
// scheduled, and each sees the clock at its own due time rather than at the end of the delay.
TEST_F(HeadlessDeviceTest, TimersRunInOrderWhenTheClockReachesThem) {
  std::vector<std::pair<int, uint32_t>> ran;   // (timer, clock when it ran)
  dev.schedule(30, [&] { ran.push_back({30, dev.millisecs()}); });
  dev.schedule(10, [&] { ran.push_back({10, dev.millisecs()}); });
  dev.schedule(10, [&] { ran.push_back({11, dev.millisecs()}); });
  dev.delay(9);
  EXPECT_TRUE(ran.empty());
  dev.delay(25);
  EXPECT_EQ(ran, (std::vector<std::pair<int, uint32_t>>{{10, 10}, {11, 10}, {30, 30}}));
  dev.schedule(5, [&] { ran.push_back({5, dev.millisecs()}); });   // already due
  EXPECT_EQ(ran.back(), (std::pair<int, uint32_t>{5, 34}));
}

// An idle wait runs the full timeout: 0 to 100. A timer that queues an event ends the next wait at
// 130 instead of 200. A key already queued ends the wait with no time passing.
TEST_F(HeadlessDeviceTest, WaitingStopsAtTheTimeoutTheNextTimerOrAPendingEvent) {
  host::wait_events(100);
  EXPECT_EQ(dev.millisecs(), 100u);
  // A timer that queues an event ends the wait at its time.
  dev.schedule(130, [&] { dev.push_focus(false); });
  host::wait_events(100);
  EXPECT_EQ(dev.millisecs(), 130u);
  EXPECT_TRUE(host::suspended());
  dev.push_key('A', true);
  host::wait_events(100);
  EXPECT_EQ(dev.millisecs(), 130u);
  EXPECT_TRUE(input::key_down('A'));
}

TEST_F(HeadlessDeviceTest, AudioIsMixedForTheTimeThatPassed) {
  dev.capture_audio = true;
  dev.audio_rate = 44100;
  dev.open_audio();
  EXPECT_EQ(sound::output_rate(), 44100);
  // At 44100 Hz a millisecond is 44.1 frames. Over 2000 ms this gives 88200 frames, and the
  // expected size counts two samples per frame.
  for (int i = 0; i < 999; i++) dev.delay(1);   // 44.1 frames each: the fractions carry
  dev.delay(1001);
  EXPECT_EQ(dev.audio_out.size(), size_t(2 * 88200));
  dev.close_audio();
  // After closing, passing time adds no audio.
  dev.delay(100);
  EXPECT_EQ(dev.audio_out.size(), size_t(2 * 88200));
}

}  // namespace
