/*
 * Drives the host layer through the headless device from the fixture. Each push_* call queues an
 * event, and the next host or input query delivers it, so the checks that follow see it applied. A
 * change of focus discards key and mouse state. A close request stays pending until it is read.
 * Title, pointer, display and clock calls reach the device.
 */
#include "headless_fixture.h"

namespace {

using AppTest = HeadlessTest;

TEST_F(AppTest, SuspensionAndReactivationDiscardKeyAndMouseInput) {
  dev.push_key(input::VK_ESCAPE, true);
  dev.push_mouse_button(1, true);
  // Losing focus suspends the application and discards input, so the Escape and button 1 presses
  // made before it leave no held state and no hits.
  dev.push_focus(false);
  EXPECT_TRUE(host::suspended());
  EXPECT_FALSE(input::key_down(input::VK_ESCAPE));
  EXPECT_EQ(input::key_hits(input::VK_ESCAPE), 0);
  EXPECT_EQ(input::mouse_hits(1), 0);

  // Pressed while away: lost when the application comes back.
  dev.push_key(input::VK_ESCAPE, false);
  dev.push_key(input::VK_SPACE, true);
  // Space went down while the application was away, so regaining focus discards it: it reads up
  // with no hit.
  dev.push_focus(true);
  EXPECT_FALSE(host::suspended());
  EXPECT_FALSE(input::key_down(input::VK_SPACE));
  EXPECT_EQ(input::key_hits(input::VK_SPACE), 0);

  // Only a fresh press after a release counts, giving one hit.
  dev.push_key(input::VK_SPACE, false);
  dev.push_key(input::VK_SPACE, true);
  EXPECT_EQ(input::key_hits(input::VK_SPACE), 1);
}

TEST_F(AppTest, OnlyAChangeOfActivationDiscards) {
  dev.push_key('A', true);
  dev.push_focus(true);   // already active
  EXPECT_FALSE(host::suspended());
  // Focus did not change, so nothing is discarded and the earlier press of A still reads held with
  // one hit.
  EXPECT_EQ(input::key_hits('A'), 1);
  EXPECT_TRUE(input::key_down('A'));
}

TEST_F(AppTest, CloseRequestIsClearedWhenRead) {
  EXPECT_FALSE(host::close_requested());
  // Two close events before a read merge into one request: the first read returns true and clears
  // it, and the next returns false.
  dev.push_close();
  dev.push_close();
  EXPECT_TRUE(host::close_requested());
  EXPECT_FALSE(host::close_requested());
  dev.push_close();
  EXPECT_FALSE(host::suspended());   // another query delivers it; it stays pending
  EXPECT_TRUE(host::close_requested());
}

TEST_F(AppTest, ClockAndDisplayGoToTheDevice) {
  host::set_title("Gobblestamp");
  EXPECT_EQ(dev.title, "Gobblestamp");
  EXPECT_TRUE(host::open_display(640, 480));
  host::hide_pointer();
  EXPECT_FALSE(dev.pointer_visible);
  host::delay(250);
  // The headless clock moves only by what delay and wait_events give it: 250, then 250 + 40 = 290.
  EXPECT_EQ(host::millisecs(), 250u);
  host::wait_events(40);
  EXPECT_EQ(host::millisecs(), 290u);
}

TEST_F(AppTest, NoDisplayFailsToOpen) {
  dev.display_available = false;
  // Capturing stderr lets the check see that the failed open wrote a message there.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(host::open_display(640, 480));
  EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
}

}  // namespace
