// The title and pause menus: rows, highlight, options and their sounds.
#include "gameplay/world.h"

namespace {

// frame_at sets the pointer, optionally clicks, and runs one menu_screen frame.
class Menu : public world::World {
 protected:
  // One menu frame with a click (or not) at the pointer's place.
  void frame_at(int x, int y, bool with_click) {
    point_at(x, y);
    if (with_click) click();
    menu_screen();
  }
  // Row n is clicked at y 240 + 35n: row 0 at 240 and row 5 at 415. Each lies inside the row's
  // band tested below.
  void click_row(int row) { frame_at(320, 240 + 35 * row, true); }
};

// Rows 1 to 4 read the same in both menus; only the first and last rows differ. glasses_labels
// holds one label for each mode 0..4.
TEST_F(Menu, RowTextsOfBothMenus) {
  const char* title[] = {"Start Game",         "3D Graphics: Off",       "Retro Line FX: Off",
                         "Sound Volume: Max",  "Factory Volume: 50%",    "Exit Game"};
  const char* pause[] = {"Resume Game",        "3D Graphics: Off",       "Retro Line FX: Off",
                         "Sound Volume: Max",  "Factory Volume: 50%",    "Quit This Game"};
  for (int row = 0; row < 6; ++row) {
    game_state = STATE_TITLE;
    EXPECT_EQ(menu_row_text(row), title[row]);
    game_state = STATE_PAUSED;
    EXPECT_EQ(menu_row_text(row), pause[row]);
  }
  EXPECT_EQ(glasses_labels, (std::vector<std::string>{"Off", "M\\G", "R\\G", "R\\C", "R\\B"}));
}

// Mode 7 lies past the five labels, so the row shows only its prefix. One click then sets 0 rather
// than 8.
TEST_F(Menu, AStrayGlassesModeShowsNoLabelAndTheNextClickWrapsToOff) {
  glasses_mode = 7;  // as a foreign glasses file may hold
  EXPECT_EQ(menu_row_text(1), "3D Graphics: ");
  menu_screen();
  click_row(1);
  EXPECT_EQ(glasses_mode, 0);
  EXPECT_EQ(menu_row_text(1), "3D Graphics: Off");
}

// What a click changed, told by the row it acted on (the pause menu's actions).
int acted_row() {
  if (game_state == STATE_PLAYING) return 0;
  if (glasses_mode != 0) return 1;
  if (retro_line_effect != 0) return 2;
  if (sound_volume_step != 10) return 3;
  if (factory_volume_step != 5) return 4;
  if (game_state == STATE_TITLE) return 5;
  return -1;
}

// Rows are 35 pixels tall from y 221: row n covers 221 + 35n to 255 + 35n. Row 2, for example,
// covers 290..324. Both screen edges in x act the same. Above 221 or from 430 down, a click acts
// on nothing.
TEST_F(Menu, TheClickActsOnTheRowAtThePointersHeight) {
  const struct {
    int y;
    int row;
  } bands[] = {{0, -1},   {220, -1}, {221, 0}, {254, 0}, {255, 1}, {289, 1}, {290, 2}, {324, 2},
               {325, 3},  {359, 3},  {360, 4}, {394, 4}, {395, 5}, {429, 5}, {430, -1}, {479, -1}};
  for (const auto& band : bands) {
    for (int x : {0, 639}) {
      SCOPED_TRACE(testing::Message() << "y " << band.y << " x " << x);
      game_state = STATE_PAUSED;
      glasses_mode = 0;
      retro_line_effect = 0;
      sound_volume_step = 10;
      factory_volume_step = 5;
      tap_key(input::VK_ESCAPE);  // pending before the click: discarded whatever the row
      frame_at(x, band.y, true);
      EXPECT_EQ(acted_row(), band.row);
      EXPECT_EQ(input::key_hits(input::VK_ESCAPE), 0);
    }
  }
}

// With no click the frame acts on nothing: the title state stays and the Escape tap is still
// counted.
TEST_F(Menu, WithoutAClickPressesStayPending) {
  tap_key(input::VK_ESCAPE);
  frame_at(320, 240, false);
  EXPECT_EQ(game_state, STATE_TITLE);
  EXPECT_EQ(input::key_hits(input::VK_ESCAPE), 1);
}

TEST_F(Menu, TheHighlightedRowIsDrawnLarger) {
  // The width of what is drawn in the band of row 2, lit and unlit.
  auto drawn_width = [&](int pointer_y) {
    gfx::clear();
    // The pointer is at x 600 and the scan stops at x 580, left of it.
    frame_at(600, pointer_y, false);
    int left = 640, right = -1;
    for (int y = 300; y < 320; ++y)
      for (int x = 0; x < 580; ++x)
        if (pixel(x, y) != 0) left = std::min(left, x), right = std::max(right, x);
    return right - left;
  };
  // y 100 is above every row, so nothing is lit; y 300 is in row 2's band. Lit text is about 1.2
  // times as wide, within 4 pixels.
  const int unlit = drawn_width(100), lit = drawn_width(300);
  EXPECT_GT(unlit, 100);
  EXPECT_NEAR(double(lit), unlit * 1.2, 4.0);
}

// Each label list starts from the fixture's defaults and follows one click at a time. Glasses go
// Off to M\G onwards, retro flips, sound goes from Max to Off and then to 10%, and factory goes
// from 50% to 60%. The factory row plays no sound.
TEST_F(Menu, OptionsCycleWithTheirLabelsAndSounds) {
  struct Case {
    int row;
    std::vector<std::string> labels;
    std::string sound;
  };
  const Case cases[] = {
      {1, {"M\\G", "R\\G", "R\\C", "R\\B", "Off"}, "trashed.ogg"},
      {2, {"On", "Off"}, "trashed.ogg"},
      {3, {"Off", "10%", "20%", "30%", "40%", "50%", "60%", "70%", "80%", "90%", "Max", "Off"}, "throw.ogg"},
      {4, {"60%", "70%", "80%", "90%", "Max", "Off", "10%"}, ""},
  };
  for (const Case& c : cases) {
    const std::string prefix = menu_items[size_t(c.row)];
    for (const std::string& label : c.labels) {
      SCOPED_TRACE(prefix + label);
      sounds.plays.clear();
      click_row(c.row);
      EXPECT_EQ(menu_row_text(c.row), prefix + label);
      EXPECT_EQ(sounds.names(), c.sound.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.sound});
    }
  }
}

// The first click wraps the sound from Max to step 0, with volume exactly 0, and the confirming
// sound plays at that volume. Each later click adds 0.1f to the volume. So after ten adds the step
// is 10 but the float sum is slightly above 1.
TEST_F(Menu, VolumesStepByAddingATenthAndWrapToExactlyZero) {
  click_row(3);
  EXPECT_EQ(sound_volume, 0.0f);
  ASSERT_EQ(sounds.plays.size(), 1u);
  EXPECT_EQ(sounds.plays[0].volume, 0.0f) << "the confirming sound is silent";
  click_row(3);
  EXPECT_EQ(sound_volume, 0.1f);
  EXPECT_EQ(sounds.plays[1].volume, 0.1f);
  float expected = 0.1f;
  for (int i = 0; i < 9; ++i) {
    click_row(3);
    expected += 0.1f;
  }
  EXPECT_EQ(sound_volume_step, 10);
  EXPECT_EQ(sound_volume, expected);
  EXPECT_GT(sound_volume, 1.0f) << "accumulated, not recomputed";

  // Factory goes from step 5 through 6, 7, 8, 9, 10 and wraps to 0, with volume exactly 0.
  for (int i = 0; i < 6; ++i) click_row(4);
  EXPECT_EQ(factory_volume_step, 0);
  EXPECT_EQ(factory_volume, 0.0f);
}

// Mode 1's colours reach the stereo drawer: left eye red 140, right eye green 100.
TEST_F(Menu, ChangingTheGlassesAppliesTheirColours) {
  click_row(1);
  EXPECT_EQ(glasses_mode, 1);
  EXPECT_EQ(stereo_drawer->leye_r, 140);
  EXPECT_EQ(stereo_drawer->reye_g, 100);
}

TEST_F(Menu, FactoryVolumeChangesTheRunningLoopInThePauseMenu) {
  factory_channel = sound::cue_sound(sound::load_sound(world::source_path("data/factory.ogg"), true));
  sound::set_volume(*factory_channel, 0.5f);
  sound::resume(*factory_channel);
  game_state = STATE_PAUSED;
  click_row(4);
  // Compared exactly with the float sum, so the step adds 0.1f to the current volume.
  EXPECT_EQ(factory_volume, 0.5f + 0.1f);
  EXPECT_EQ(sound::get_volume(*factory_channel), 0.5f + 0.1f);
  EXPECT_TRUE(sound::playing(*factory_channel));

  // On the title menu the loop is silent and stays so; the choice is kept for the next game.
  sound::stop(*factory_channel);
  game_state = STATE_TITLE;
  click_row(4);
  EXPECT_EQ(factory_volume, 0.5f + 0.1f + 0.1f);
  EXPECT_FALSE(sound::playing(*factory_channel));
}

// Row 0 of the title menu starts a new game: turkeys cleared, score 0, state playing. Row 5
// requests quit and leaves the state on title.
TEST_F(Menu, FirstAndLastRowsOfTheTitleMenu) {
  turkey_tag::drop_one();
  player->score = 16;
  click_row(0);
  EXPECT_EQ(game_state, STATE_PLAYING);
  EXPECT_TRUE(turkey_list->empty());
  EXPECT_EQ(player->score, 0);

  game_state = STATE_TITLE;
  click_row(5);
  EXPECT_EQ(quit_requested, 1);
  EXPECT_EQ(game_state, STATE_TITLE);
}

// Resuming keeps turkeys, score and the factory loop. Quitting to the title warps the pointer once
// to (315, 245) and stops the loop, but requests no quit.
TEST_F(Menu, FirstAndLastRowsOfThePauseMenu) {
  factory_channel = sound::cue_sound(sound::load_sound(world::source_path("data/factory.ogg"), true));
  sound::resume(*factory_channel);
  turkey_tag::drop_one();
  player->score = 16;
  game_state = STATE_PAUSED;
  click_row(0);
  EXPECT_EQ(game_state, STATE_PLAYING) << "resumed";
  EXPECT_EQ(turkey_list->size(), 1u);
  EXPECT_EQ(player->score, 16);
  EXPECT_TRUE(sound::playing(*factory_channel));

  game_state = STATE_PAUSED;
  warps.clear();
  click_row(5);
  EXPECT_EQ(game_state, STATE_TITLE);
  EXPECT_EQ(quit_requested, 0);
  EXPECT_EQ(warps, (std::vector<std::pair<int, int>>{{315, 245}}));
  EXPECT_FALSE(sound::playing(*factory_channel));
  EXPECT_EQ(turkey_list->size(), 1u) << "left until the next new game";
}

TEST_F(Menu, JoystickMovesThePointerAndClicks) {
  game_state = STATE_PAUSED;
  point_at(320, 250);  // row 0
  dev.set_joy_axis(1, 1.0f);
  tap_joy(0);
  menu_screen();  // nudged to 256, row 1, before the highlight is chosen
  // Mode 1 and the paused state show that row 1 acted, not row 0, whose resume would give playing.
  EXPECT_EQ(glasses_mode, 1);
  EXPECT_EQ(game_state, STATE_PAUSED);

  // A mouse click and a joystick press in one frame act once; the joystick's waits.
  dev.set_joy_axis(1, 0.0f);
  // y 275 is in row 1's band, 255..289. The click takes glasses to 2 on this frame, and the
  // waiting joystick press takes them to 3 on the next.
  point_at(320, 275);
  click();
  tap_joy(0);
  menu_screen();
  EXPECT_EQ(glasses_mode, 2);
  menu_screen();
  EXPECT_EQ(glasses_mode, 3);
}

}  // namespace
