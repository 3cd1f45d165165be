// The runner as a library: commands a tool adds from its frame step take
// effect with the script's own, in order, at the frames they name.
#include <unistd.h>

#include <filesystem>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "platform/app.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/render.h"
#include "runner.h"
#include "screens/screens.h"
#include "shell/game.h"

namespace fs = std::filesystem;

namespace {

headless::Command cmd(headless::CommandKind kind, int a = 0, int b = 0) {
  headless::Command c{};
  c.kind = kind;
  c.a = a;
  c.b = b;
  return c;
}

class Runner : public ::testing::Test {
 protected:
  fs::path dir_, old_cwd_;

  void SetUp() override {
    old_cwd_ = fs::current_path();
    char tmpl[] = "/tmp/gobble-runner-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    fs::current_path(dir_);   // the game saves its two files here
    fs::create_directory("data");
    input::reset_all();
    app::reset_state();
    gfx::reset_draw_state();
    reset_game_globals();
  }

  void TearDown() override {
    headless::set_frame_step(nullptr);
    frame_presented_hook = nullptr;
    audio::set_observer(nullptr);
    files::set_write_observer(nullptr);
    reset_game_globals();
    fs::current_path(old_cwd_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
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
