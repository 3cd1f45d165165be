/*
 * Checks the input module's counting rules, both through input::apply directly and through events
 * queued on the headless device. A key or mouse button has a held state and a hit count. The count
 * grows only on a down that follows an up, and reading it zeroes it. Codes outside the accepted
 * range are ignored. A flush clears held states and counts, and a key or button held through it
 * reads up until it is released and pressed again. Joysticks are sampled, not queued: any joystick
 * query samples every button, and only a joystick attached before the display opens is counted.
 */
#include <climits>
#include <vector>

#include "headless_fixture.h"
#include "platform/device.h"

namespace {

using InputTest = HeadlessTest;

// One raw key event for the table; repeat marks an auto-repeat down that arrives while the key is
// held.
struct KeyEvent {
  bool down, repeat;
};
// The held state and hit count expected on Space after replaying events from a reset.
struct PressCase {
  const char* name;
  std::vector<KeyEvent> events;
  bool held;
  int hits;
};

TEST_F(InputTest, KeyPressesCountUpToDownTransitionsOnly) {
  // A down on a key that is already held adds no hit, whether or not it is marked as a repeat. An
  // up on a key never pressed leaves the count at zero.
  const PressCase cases[] = {
      {"nothing", {}, false, 0},
      {"tap", {{true, false}, {false, false}}, false, 1},
      {"two taps", {{true, false}, {false, false}, {true, false}, {false, false}}, false, 2},
      {"held", {{true, false}}, true, 1},
      {"auto-repeat", {{true, false}, {true, true}, {true, true}, {true, true}}, true, 1},
      {"repeated down without up", {{true, false}, {true, false}}, true, 1},
      {"stray up", {{false, false}}, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset for each row so that the held state and counts of the previous row don't carry over.
    input::reset_all();
    for (auto e : c.events) input::apply(plat::Event::key(input::VK_SPACE, e.down, e.repeat));
    EXPECT_EQ(input::key_down(input::VK_SPACE), c.held);
    EXPECT_EQ(input::key_hits(input::VK_SPACE), c.hits);
    EXPECT_EQ(input::key_hits(input::VK_SPACE), 0) << "the query clears the count";
    EXPECT_EQ(input::key_hits(input::VK_ESCAPE), 0) << "other keys untouched";
  }
}

TEST_F(InputTest, EventsArriveThroughTheDeviceQueueInOrder) {
  dev.push_key(input::VK_LCONTROL, true);
  dev.push_key(input::VK_LCONTROL, false);
  dev.push_key(input::VK_LCONTROL, true);
  dev.push_mouse_button(1, true);
  dev.push_mouse_move(100, 200);
  dev.push_mouse_move(101, 202);
  EXPECT_TRUE(input::key_down(input::VK_LCONTROL));
  // Down, up, down on left Control gives two downs from up, so two hits, and the last event leaves
  // the key held.
  EXPECT_EQ(input::key_hits(input::VK_LCONTROL), 2);
  EXPECT_TRUE(input::mouse_down(1));
  EXPECT_FALSE(input::mouse_down(2));
  // Both moves are delivered in order, so only the last position, 101,202, is visible.
  EXPECT_EQ(input::mouse_x(), 101);
  EXPECT_EQ(input::mouse_y(), 202);
}

TEST_F(InputTest, OutOfRangeCodesReadUp) {
  // Negative codes, one past the end and the int extremes are ignored, and queries on the same
  // codes read up with no hits.
  for (int vk : {-1, input::KEY_COUNT, INT_MIN, INT_MAX}) {
    input::apply(plat::Event::key(vk, true, false));
    EXPECT_FALSE(input::key_down(vk));
    EXPECT_EQ(input::key_hits(vk), 0);
  }
  // Buttons 0, 4 and -1 are outside the accepted button range, so a press on them is ignored.
  for (int b : {0, 4, -1}) {
    input::apply(plat::Event::button(b, true));
    EXPECT_FALSE(input::mouse_down(b));
    EXPECT_EQ(input::mouse_hits(b), 0);
  }
}

// A key or button held through a discard reads up until it is pressed again.
TEST_F(InputTest, DiscardClearsHeldStatesAndCountsUntilPressedAgain) {
  dev.push_key('A', true);
  dev.push_mouse_button(1, true);
  EXPECT_TRUE(input::key_down('A'));
  EXPECT_TRUE(input::mouse_down(1));
  dev.push_key('B', true);   // still in the queue when the discard comes
  // B was still queued when the flush came, yet it reads up with no hit afterwards, just like A.
  input::flush_keys();
  input::flush_mouse();
  EXPECT_FALSE(input::key_down('A'));
  EXPECT_FALSE(input::key_down('B'));
  EXPECT_EQ(input::key_hits('A'), 0);
  EXPECT_EQ(input::key_hits('B'), 0);
  EXPECT_FALSE(input::mouse_down(1));
  EXPECT_EQ(input::mouse_hits(1), 0);

  input::apply(plat::Event::key('A', true, true));   // auto-repeat of the held key
  // A repeat of the key held through the flush does not make it read held again.
  EXPECT_FALSE(input::key_down('A'));
  // The release that follows the flush is absorbed as well: the key stays up and no hit is
  // counted.
  dev.push_key('A', false);
  dev.push_mouse_button(1, false);
  EXPECT_FALSE(input::key_down('A'));
  EXPECT_EQ(input::key_hits('A'), 0);
  EXPECT_EQ(input::mouse_hits(1), 0);

  // Only a fresh down after the release counts again: held, with one hit each.
  dev.push_key('A', true);
  dev.push_mouse_button(1, true);
  EXPECT_TRUE(input::key_down('A'));
  EXPECT_EQ(input::key_hits('A'), 1);
  EXPECT_TRUE(input::mouse_down(1));
  EXPECT_EQ(input::mouse_hits(1), 1);
}

TEST_F(InputTest, DiscardingKeysLeavesTheMouseAndTheReverse) {
  dev.push_key('A', true);
  dev.push_mouse_button(1, true);
  // Flushing keys leaves the mouse button's hit in place. Flushing the mouse below leaves the
  // key's up-then-down hit in place.
  input::flush_keys();
  EXPECT_EQ(input::mouse_hits(1), 1);
  dev.push_key('A', false);
  dev.push_key('A', true);
  input::flush_mouse();
  EXPECT_EQ(input::key_hits('A'), 1);
}

TEST_F(InputTest, MovingThePointerWinsOverEarlierUserMoves) {
  std::vector<std::pair<int, int>> warps;
  // Records each warp the device receives, to check that move_mouse reaches it exactly once.
  dev.on_warp = [&](int x, int y) { warps.push_back({x, y}); };
  dev.push_mouse_move(10, 20);
  // The user's queued move to 10,20 comes before this call, so the program's position wins. A
  // later user move overrides it again.
  input::move_mouse(315, 245);
  EXPECT_EQ(input::mouse_x(), 315);
  EXPECT_EQ(input::mouse_y(), 245);
  EXPECT_EQ(warps, (std::vector<std::pair<int, int>>{{315, 245}}));
  dev.push_mouse_move(7, 8);
  EXPECT_EQ(input::mouse_x(), 7);
  EXPECT_EQ(input::mouse_y(), 8);
}

TEST_F(InputTest, NoJoystickReadsUpAndCentred) {
  // The button and axis are set with no joystick attached, so once the display is open nothing is
  // counted and every query reads up and centred.
  dev.set_joy_button(0, true);
  dev.set_joy_axis(0, 1.0f);
  ASSERT_TRUE(dev.open_display(640, 480));
  EXPECT_EQ(input::joystick_count(), 0);
  EXPECT_FALSE(input::joy_down(0));
  EXPECT_EQ(input::joy_hits(0), 0);
  EXPECT_EQ(input::joy_x(), 0.0f);
  EXPECT_EQ(input::joy_y(), 0.0f);
}

TEST_F(InputTest, JoystickAttachedLateIsNotSeen) {
  ASSERT_TRUE(dev.open_display(640, 480));
  // Attached after the display opened, so the count stays zero and the pressed button is never
  // seen.
  dev.attach_joystick();
  dev.set_joy_button(0, true);
  EXPECT_EQ(input::joystick_count(), 0);
  EXPECT_FALSE(input::joy_down(0));
}

// Presses are what the samples see: a down after an up, whichever query sampled.
TEST_F(InputTest, JoystickPressesAreCountedBetweenSamples) {
  dev.attach_joystick();
  ASSERT_TRUE(dev.open_display(640, 480));
  EXPECT_EQ(input::joystick_count(), 1);

  dev.set_joy_button(0, true);
  EXPECT_TRUE(input::joy_down(0));
  EXPECT_TRUE(input::joy_down(0));   // still the same press
  dev.set_joy_button(0, false);
  // This sample sees button 0 up, which ends the first press.
  EXPECT_FALSE(input::joy_down(2));  // any query samples every button
  dev.set_joy_button(0, true);
  dev.set_joy_button(0, false);      // down and up between samples: never seen
  // The joy_x sample comes after the down and up, so it sees button 0 up and the quick press is
  // lost.
  EXPECT_EQ(input::joy_x(), 0.0f);
  dev.set_joy_button(0, true);
  // Trace: joy_down sampled the first press (hit 1), joy_down(2) and joy_x saw the button up, and
  // this query's sample sees it down again (hit 2).
  EXPECT_EQ(input::joy_hits(0), 2);  // this query's own sample counts too
  EXPECT_EQ(input::joy_hits(0), 0);
  EXPECT_EQ(input::joy_hits(1), 0);

  dev.set_joy_button(3, true);
  dev.set_joy_axis(0, -1.0f);
  dev.set_joy_axis(1, 1.0f);
  EXPECT_EQ(input::joy_x(), -1.0f);
  EXPECT_EQ(input::joy_y(), 1.0f);
  EXPECT_TRUE(input::joy_down(3));
  EXPECT_EQ(input::joy_hits(3), 1);
  EXPECT_FALSE(input::joy_down(0, 1)) << "no second port";

  // A tap is down for exactly one sample, whichever query takes it.
  dev.tap_joy_button(1);
  // joy_x takes the tap's one down sample, so joy_down(1) already reads up, while the hit stays
  // counted until joy_hits reads it.
  EXPECT_EQ(input::joy_x(), -1.0f);
  EXPECT_FALSE(input::joy_down(1));
  EXPECT_EQ(input::joy_hits(1), 1);
  EXPECT_FALSE(input::joy_down(99));
}

}  // namespace
