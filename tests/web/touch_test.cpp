// The browser device's fingers, read back through the input model as the game
// reads them: where the pointer (the hand) is and how many left clicks came.
#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/headless_device.h"
#include "platform/host/host.h"
#include "platform/input/input.h"
#include "platform/web/touch.h"

namespace {

// One scripted finger event; `play` turns `kind` into the matching TouchGestures call, and `ms`
// reaches only the DOWN and UP calls because `move` takes no time.
struct Touch {
  enum Kind { DOWN, MOVE, UP } kind;
  int finger;
  int x, y;
  uint32_t ms;
};

// One gesture and what the input model must report after it runs from a fresh state: the pointer's
// final position and the count of left-button clicks.
struct GestureCase {
  const char* name;
  std::vector<Touch> touches;
  int x, y;    // where the pointer ends
  int clicks;
};

class TouchTest : public ::testing::Test {
 protected:
  plat::HeadlessDevice dev;
  plat::TouchGestures touch;
  // Routes the host to the headless device and parks the pointer at 320,240, a point no case
  // touches, so a case whose touches never moved the pointer would fail its position checks.
  void SetUp() override {
    host::use_device(&dev);
    input::reset_all();
    input::move_mouse(320, 240);
  }
  void TearDown() override { host::use_device(nullptr); }

  // Each touch gets its own event list, and those events are applied to the input model at once
  // and in order, before the next touch is fed in.
  void play(const std::vector<Touch>& touches) {
    for (const Touch& t : touches) {
      std::vector<plat::Event> out;
      const plat::Point at{t.x, t.y};
      if (t.kind == Touch::DOWN) touch.down(t.finger, at, t.ms, out);
      if (t.kind == Touch::MOVE) touch.move(t.finger, at, out);
      if (t.kind == Touch::UP) touch.up(t.finger, at, t.ms, out);
      for (const plat::Event& e : out) input::apply(e);
    }
  }
};

TEST_F(TouchTest, DragsSteerAndOnlyShortStillTouchesClick) {
  using T = Touch;
  // The boundary cases are built from TouchGestures' own constants. A lift exactly TAP ms after
  // the press still clicks, while TAP + 1 does not. A wobble of SLOP in each axis stays a tap,
  // while SLOP + 1 in x does not, even when the finger comes back.
  constexpr uint32_t TAP = plat::TouchGestures::TAP_MS;
  constexpr int SLOP = plat::TouchGestures::TAP_SLOP;
  // In the wrapping-clock case, unsigned subtraction gives 0x20 - 0xFFFFFFF0 = 0x30, which is 48
  // ms, so the tap is still measured as short.
  const GestureCase cases[] = {
      {"a tap clicks where it lifts", {{T::DOWN, 1, 200, 400, 0}, {T::UP, 1, 203, 401, 80}}, 203, 401, 1},
      {"a touch moves the pointer before it lifts", {{T::DOWN, 1, 200, 400, 0}}, 200, 400, 0},
      {"a drag steers and throws nothing",
       {{T::DOWN, 1, 200, 400, 0}, {T::MOVE, 1, 260, 400, 0}, {T::MOVE, 1, 420, 380, 0}, {T::UP, 1, 420, 380, 90}},
       420, 380, 0},
      {"a drag that comes back is no tap",
       {{T::DOWN, 1, 200, 400, 0}, {T::MOVE, 1, 200 + SLOP + 1, 400, 0}, {T::MOVE, 1, 200, 400, 0}, {T::UP, 1, 200, 400, 90}},
       200, 400, 0},
      {"a wobble within the slop is still a tap",
       {{T::DOWN, 1, 200, 400, 0}, {T::MOVE, 1, 200 - SLOP, 400 + SLOP, 0}, {T::UP, 1, 200, 400, 50}}, 200, 400, 1},
      {"a still touch held past the tap's time is no tap", {{T::DOWN, 1, 200, 400, 0}, {T::UP, 1, 200, 400, TAP + 1}},
       200, 400, 0},
      {"the longest tap", {{T::DOWN, 1, 200, 400, 1000}, {T::UP, 1, 200, 400, 1000 + TAP}}, 200, 400, 1},
      {"a second finger's tap clicks where the hand is",
       {{T::DOWN, 1, 150, 400, 0}, {T::MOVE, 1, 300, 400, 0}, {T::DOWN, 2, 500, 200, 10}, {T::UP, 2, 500, 200, 60}},
       300, 400, 1},
      {"a second finger never steers",
       {{T::DOWN, 1, 150, 400, 0}, {T::DOWN, 2, 500, 200, 10}, {T::MOVE, 2, 520, 210, 20}}, 150, 400, 0},
      {"the steering finger lifting hands the steering on",
       {{T::DOWN, 1, 150, 400, 0}, {T::DOWN, 2, 500, 200, 10}, {T::MOVE, 1, 200, 400, 20}, {T::UP, 1, 200, 400, 500},
        {T::MOVE, 2, 450, 210, 520}},
       450, 210, 0},
      {"a finger that lifts twice clicks once", {{T::DOWN, 1, 200, 400, 0}, {T::UP, 1, 200, 400, 40}, {T::UP, 1, 200, 400, 50}},
       200, 400, 1},
      {"taps one after another each click",
       {{T::DOWN, 1, 200, 400, 0}, {T::UP, 1, 200, 400, 40}, {T::DOWN, 1, 300, 400, 100}, {T::UP, 1, 300, 400, 140},
        {T::DOWN, 3, 310, 400, 200}, {T::UP, 3, 310, 400, 240}},
       310, 400, 3},
      {"a clock that wraps still measures the tap",
       {{T::DOWN, 1, 200, 400, 0xFFFFFFF0u}, {T::UP, 1, 200, 400, 0x20}}, 200, 400, 1},
  };
  // The fixture's SetUp runs once for the whole test, so each case calls it again and clears the
  // gestures itself, so that no case sees the pointer, the clicks or the fingers left by the one
  // before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    touch.clear();
    play(c.touches);
    EXPECT_EQ(input::mouse_x(), c.x);
    EXPECT_EQ(input::mouse_y(), c.y);
    EXPECT_EQ(input::mouse_hits(1), c.clicks);
    EXPECT_FALSE(input::mouse_down(1)) << "every click is a press and a release";
  }
}

// After `clear`, finger 1's later move and lift are ignored: the pointer stays at 200, where the
// press put it, and no click comes.
TEST_F(TouchTest, ClearedFingersNeitherTapNorSteer) {
  play({{Touch::DOWN, 1, 200, 400, 0}});
  touch.clear();
  play({{Touch::MOVE, 1, 300, 400, 0}, {Touch::UP, 1, 300, 400, 20}});
  EXPECT_EQ(input::mouse_x(), 200);
  EXPECT_EQ(input::mouse_hits(1), 0);
}

}  // namespace
