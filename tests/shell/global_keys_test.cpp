// The keys that work on every screen, the pause grab and the suspension wait,
// called directly on a prepared world.
#include "shell/harness.h"

namespace {

// A joystick is attached before the display opens, and each pointer warp is recorded so tests can
// check where the pointer was sent.
class GlobalKeysTest : public GameTest {
 protected:
  std::vector<std::pair<int, int>> warps;

  void SetUp() override {
    GameTest::SetUp();
    dev.attach_joystick();
    ASSERT_TRUE(dev.open_display(gfx::SCREEN_W, gfx::SCREEN_H));
    dev.on_warp = [this](int x, int y) { warps.emplace_back(x, y); };
    make_world();
  }
};

// Each row sets one state and one frame's worth of inputs, calls global_keys once, and checks the
// state, quit flag, warp, factory sound, and what input survived.
TEST_F(GlobalKeysTest, StateTable) {
  struct Case {
    int state;
    bool escape, space, joy2, close;
    int want_state;
    int want_quit;
    bool want_pointer_moved;   // to (315, 245)
    bool want_factory_stopped;
    bool want_input_kept;      // a pending mouse press survives (no flush)
    int want_joy2_pending;     // a joystick press left for later
  };
  const Case cases[] = {
      // Escape
      {STATE_TITLE, true, false, false, false, STATE_TITLE, 1, false, false, true, 0},
      {STATE_PAUSED, true, false, false, false, STATE_TITLE, 0, true, true, false, 0},
      {STATE_PLAYING, true, false, false, false, STATE_PAUSED, 0, true, false, false, 0},
      {STATE_GAME_OVER, true, false, false, false, STATE_GAME_OVER, 0, false, false, true, 0},
      // Space
      {STATE_PLAYING, false, true, false, false, STATE_PAUSED, 0, true, false, false, 0},
      {STATE_PAUSED, false, true, false, false, STATE_PLAYING, 0, false, false, false, 0},
      {STATE_TITLE, false, true, false, false, STATE_TITLE, 0, false, false, true, 0},
      {STATE_GAME_OVER, false, true, false, false, STATE_GAME_OVER, 0, false, false, true, 0},
      // Joystick button 2, asked only when Space had nothing
      {STATE_PLAYING, false, false, true, false, STATE_PAUSED, 0, true, false, false, 0},
      {STATE_PAUSED, false, false, true, false, STATE_PLAYING, 0, false, false, false, 0},
      {STATE_TITLE, false, false, true, false, STATE_TITLE, 0, false, false, true, 0},
      {STATE_PAUSED, false, true, true, false, STATE_PLAYING, 0, false, false, false, 1},
      // The same frame: Escape pauses and flushes, so Space is lost
      {STATE_PLAYING, true, true, false, false, STATE_PAUSED, 0, true, false, false, 0},
      {STATE_PAUSED, true, true, false, false, STATE_TITLE, 0, true, true, false, 0},
      // Close request, in any state
      {STATE_TITLE, false, false, false, true, STATE_TITLE, 1, false, false, true, 0},
      {STATE_PLAYING, false, false, false, true, STATE_PLAYING, 1, false, false, true, 0},
      {STATE_PAUSED, false, false, false, true, STATE_PAUSED, 1, false, false, true, 0},
      {STATE_GAME_OVER, false, false, false, true, STATE_GAME_OVER, 1, false, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " esc " << c.escape << " space " << c.space
                                    << " joy2 " << c.joy2 << " close " << c.close);
    // Input and host state are reset and a fresh idle factory channel is made, so the log and hit
    // counts show only this row.
    input::reset_all();
    host::reset_state();
    quit_requested = 0;
    game_state = c.state;
    warps.clear();
    ChannelLog log;
    sound::set_observer(&log);
    factory_channel = sound::idle_channel();

    // A full click of mouse button 1 is queued every row; a flush drops it, so mouse_hits reading
    // 1 or 0 tells whether input was kept.
    dev.push_mouse_button(1, true);
    dev.push_mouse_button(1, false);
    if (c.escape) dev.push_key(input::VK_ESCAPE, true);
    if (c.space) dev.push_key(input::VK_SPACE, true);
    if (c.close) dev.push_close();
    // When Space has already toggled the pause, the joystick press is not consumed and stays
    // pending, giving joy_hits of 1.
    dev.set_joy_button(2, c.joy2);

    global_keys();

    EXPECT_EQ(game_state, c.want_state);
    EXPECT_EQ(quit_requested, c.want_quit);
    EXPECT_EQ(warps == (std::vector<std::pair<int, int>>{{315, 245}}), c.want_pointer_moved);
    EXPECT_EQ(log.on(factory_channel.get()) == std::vector<std::string>{"stop"}, c.want_factory_stopped);
    EXPECT_EQ(input::mouse_hits(1), c.want_input_kept ? 1 : 0);
    EXPECT_EQ(input::joy_hits(2), c.want_joy2_pending);
    if (c.escape) {
      EXPECT_EQ(input::key_down(input::VK_ESCAPE), c.want_input_kept);
    }
    // Releases everything pressed so no key is still held when the next row starts.
    dev.push_key(input::VK_ESCAPE, false);
    dev.push_key(input::VK_SPACE, false);
    dev.set_joy_button(2, false);
    sound::set_observer(nullptr);
  }
}

// The left half, x 0 to 319, is drawn red and the right left black; pause_game copies the
// presented frame, turning black transparent, and sends the pointer to (315, 245).
TEST_F(GlobalKeysTest, PauseGrabsThePresentedFrameMasked) {
  gfx::clear();
  gfx::set_blend(gfx::BLEND_SOLID);
  gfx::set_color(200, 10, 10);
  gfx::draw_rect(0, 0, 320, 480);
  host::present(false);
  game_state = STATE_PLAYING;
  pause_game();
  EXPECT_EQ(game_state, STATE_PAUSED);
  const uint32_t* px = pause_image->frame_pixels(0);
  // 0xFF alpha followed by the colour set above, 200, 10, 10.
  EXPECT_EQ(px[100 * 640 + 100], 0xFFC80A0Au);        // opaque red
  EXPECT_EQ(px[100 * 640 + 500] >> 24, 0u);           // black became transparent
  EXPECT_EQ(warps, (std::vector<std::pair<int, int>>{{315, 245}}));
}

// Losing focus makes check_suspend wait, with no frames presented, until the focus is given back
// 300 ms later by the scheduled event; a Space pressed before the wait is forgotten.
TEST_F(GlobalKeysTest, SuspensionWaitsWithoutFramesAndForgetsInput) {
  struct Case {
    bool loop_playing;
  };
  install_sounds();
  for (const Case c : {Case{false}, Case{true}}) {
    SCOPED_TRACE(c.loop_playing ? "loop playing" : "loop idle");
    factory_channel = sound::idle_channel();
    // Runs once with the factory loop idle and once with it playing; only a playing loop is paused
    // and then resumed.
    if (c.loop_playing) start_factory_loop();
    ASSERT_EQ(sound::playing(*factory_channel), c.loop_playing);
    ChannelLog log;
    sound::set_observer(&log);

    dev.push_key(input::VK_SPACE, true);
    dev.push_focus(false);
    const uint32_t t0 = host::millisecs();
    const uint64_t presents = dev.presents();
    dev.schedule(t0 + 300, [this] { dev.push_focus(true); });

    check_suspend();

    EXPECT_GE(host::millisecs(), t0 + 300);
    EXPECT_LE(host::millisecs(), t0 + 300 + 20);   // woke soon after, without spinning the clock away
    EXPECT_EQ(dev.presents(), presents);
    EXPECT_EQ(input::key_hits(input::VK_SPACE), 0);
    EXPECT_EQ(log.on(factory_channel.get()),
              c.loop_playing ? (std::vector<std::string>{"pause", "resume"}) : std::vector<std::string>{});
    EXPECT_EQ(sound::playing(*factory_channel), c.loop_playing);
    sound::set_observer(nullptr);
    // Stops the loop so the next case starts from an idle channel.
    if (c.loop_playing) sound::stop(*factory_channel);
    dev.push_key(input::VK_SPACE, false);
  }
}

// With focus never lost, check_suspend returns without the clock moving at all.
TEST_F(GlobalKeysTest, ActiveApplicationDoesNotWait) {
  const uint32_t t0 = host::millisecs();
  check_suspend();
  EXPECT_EQ(host::millisecs(), t0);
}

}  // namespace
