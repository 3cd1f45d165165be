// The runner as a library: commands a tool adds from its frame step take
// effect with the script's own, in order, at the frames they name.
#include <map>
#include <vector>

#include "runner.h"
#include "shell/harness.h"

namespace {

headless::Command cmd(headless::CommandKind kind, int a = 0, int b = 0) {
  headless::Command c{};
  c.kind = kind;
  c.a = a;
  c.b = b;
  return c;
}

// The shared game fixture (a scratch working directory, everything reset);
// the runner brings its own device and hooks.
class Runner : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    fs::create_directory("data");   // the game saves its two files here
  }
  void TearDown() override {
    headless::set_frame_step(nullptr);
    GameTest::TearDown();
  }
};

// At frame 2 (the title menu) the step clicks the scanlines row at once, asks
// for Escape at frame 5, and for frame 3, where the script itself moves the
// pointer to the sound volume row, a move to the factory volume row and a
// click. The added move must come after the script's: before it, the click
// would change the sound volume instead. A run that loses its way stops at
// the frame limit.
TEST_F(Runner, CommandsFromTheFrameStepJoinTheScriptsInOrder) {
  headless::Script script;
  script.moments = {{0, {cmd(headless::CMD_KEY_TAP, input::VK_ESCAPE)}},
                    {3, {cmd(headless::CMD_MOUSE_MOVE, 320, 345)}}};
  ASSERT_TRUE(headless::load("runner_test", script));
  headless::frame_limit = 60;
  struct Options {
    int scanlines, sound, factory;
    bool operator==(const Options&) const = default;
  };
  std::map<uint64_t, Options> seen;
  bool passed_frame_taken = true;
  headless::set_frame_step([&] {
    seen[frames_presented] = {retro_line_effect, sound_volume_step, factory_volume_step};
    if (frames_presented != 2) return;
    EXPECT_EQ(game_state, STATE_TITLE);
    EXPECT_TRUE(headless::add(2, {cmd(headless::CMD_MOUSE_MOVE, 320, 310), cmd(headless::CMD_MOUSE_CLICK, 1)}));
    EXPECT_TRUE(headless::add(5, {cmd(headless::CMD_KEY_TAP, input::VK_ESCAPE)}));
    EXPECT_TRUE(headless::add(3, {cmd(headless::CMD_MOUSE_MOVE, 320, 380), cmd(headless::CMD_MOUSE_CLICK, 1)}));
    passed_frame_taken = headless::add(1, {cmd(headless::CMD_KEY_TAP, input::VK_ESCAPE)});
  });

  EXPECT_EQ(headless::run(), 0);
  EXPECT_EQ(frames_presented, 5u);
  EXPECT_FALSE(passed_frame_taken);
  const std::map<uint64_t, Options> want = {
      {1, {0, 10, 5}}, {2, {0, 10, 5}}, {3, {1, 10, 5}}, {4, {1, 10, 6}}, {5, {1, 10, 6}}};
  EXPECT_TRUE(seen == want);
}

}  // namespace
