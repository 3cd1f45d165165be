#include "player.h"

#include <algorithm>

#include "gameplay/player.h"
#include "gameplay/turkey.h"
#include "platform/sound/sound.h"
#include "platform/input/input.h"
#include "process_memory.h"
#include "runner.h"
#include "shell/game.h"

namespace soak {

namespace {

using headless::Command;
using headless::CommandKind;

constexpr int MENU_X = 320, MENU_FIRST_ROW_Y = 240, MENU_ROW_STEP = 35;
constexpr int ROW_START = 0, ROW_QUIT = 5;
constexpr int TITLE_ACTION_GAP = 3;   // frames between two presses at the title
constexpr int PAUSE_OPTION_GAP = 4;
constexpr int JOY_FIRE = 0, JOY_PAUSE = 2, JOY_OTHER = 1;
constexpr int MISS_OFFSET = 90;       // wider than a turkey
constexpr int HAND_MIN_X = 120, HAND_MAX_X = 500;
// A title visit takes a few dozen frames and a game about 4,000; far beyond
// either the player has lost its way.
constexpr int TITLE_FRAME_LIMIT = 600;
constexpr uint64_t GAME_FRAME_LIMIT = 20000;

Command cmd(CommandKind kind, int a = 0, int b = 0) {
  Command c{};
  c.kind = kind;
  c.a = a;
  c.b = b;
  return c;
}

// Queued for the frame just presented: the runner acts on them at once.
void now(const std::vector<Command>& commands) { headless::add(frames_presented, commands); }

int menu_row_y(int row) { return MENU_FIRST_ROW_Y + MENU_ROW_STEP * row; }

// Menus take the mouse's left button or the joystick's fire button; the row is
// the one under the pointer.
std::vector<Command> menu_press(int row, bool joystick) {
  std::vector<Command> c{cmd(headless::CMD_MOUSE_MOVE, MENU_X, menu_row_y(row))};
  c.push_back(joystick ? cmd(headless::CMD_JOY_TAP, JOY_FIRE) : cmd(headless::CMD_MOUSE_CLICK, 1));
  return c;
}

Command fire_press(Fire f) {
  switch (f) {
    case Fire::CONTROL: return cmd(headless::CMD_KEY_TAP, input::VK_LCONTROL);
    case Fire::JOYSTICK: return cmd(headless::CMD_JOY_TAP, JOY_FIRE);
    case Fire::MOUSE: break;
  }
  return cmd(headless::CMD_MOUSE_CLICK, 1);
}

}  // namespace

GamePlan plan_for(int game) {
  // Remainders by different moduli, so that the plans of a cycle mix their
  // features instead of moving in step. Plan 0 (the checkpoints: games 20,
  // 40, ...) plays a whole game with a pause and its game-over screen.
  const int k = game % PLAN_CYCLE;
  GamePlan p;
  p.fire = Fire(k % 3);
  static constexpr int MISS_EVERY[] = {0, 2, 3, 5};
  p.miss_every = MISS_EVERY[k % 4];
  if (k % 5 != 4) {
    p.pause_at = 240 + 170 * (k % 7);
    static constexpr int PAUSE_KEYS[] = {input::VK_ESCAPE, input::VK_SPACE, -1};
    p.pause_key = PAUSE_KEYS[(k / 2) % 3];
    p.pause_frames = 30 + 13 * (k % 4);
    p.pause_options = k % 3;
    p.pause_suspend_ms = k % 4 == 3 ? 800 : 0;
    static constexpr Leave LEAVES[] = {Leave::SPACE, Leave::JOYSTICK, Leave::RESUME_ROW,
                                       Leave::ESCAPE_TO_TITLE, Leave::QUIT_ROW, Leave::SPACE};
    p.leave = LEAVES[k % 6];
  }
  if (k % 4 == 1) {
    p.suspend_at = 900 + 37 * k;
    p.suspend_ms = 250 + 450 * (k % 5);
  }
  if (k % 5 == 2) {
    p.lag_at = 1800 + 11 * k;
    p.lag_ms = 45;
  }
  p.hold_joy_ms = k % 7 == 2 ? 400 : 0;
  p.early_fire = k % 3 == 1;
  p.over_wait = 7 * (k % 4);
  return p;
}

Player::Player(int games) : games_(games) {
  records_.reserve(size_t(games));   // no growth of our own while memory is watched
}

double Player::audio_seconds() const { return double(audio_frames_) / headless::device().audio_rate; }
double Player::audible_seconds() const { return double(audible_frames_) / headless::device().audio_rate; }

void Player::step() {
  tally_audio();
  switch (phase_) {
    case Phase::TITLE: title_step(); break;
    case Phase::GAME: game_step(); break;
    case Phase::DONE: break;
  }
}

// The device keeps what it mixed since the last frame; only counted here.
void Player::tally_audio() {
  std::vector<int16_t>& out = headless::device().audio_out;
  for (size_t i = 0; i + 1 < out.size(); i += 2) {
    audio_frames_++;
    if (out[i] != 0 || out[i + 1] != 0) audible_frames_++;
  }
  out.clear();
}

void Player::title_step() {
  if (game_state == STATE_PLAYING) {   // the start press took effect
    begin_game();
    game_step();
    return;
  }
  if (game_state != STATE_TITLE) return;   // still in the intro
  if (title_frames_ == 0) {
    // Options to change before the start: a different set for each game, so
    // that they wander through all their values over a run.
    const int g = int(records_.size()) + 1;
    title_actions_.clear();
    if (g % 3 == 0) title_actions_.push_back({1, 0});   // 3D glasses mode
    if (g % 4 == 1) title_actions_.push_back({2, 0});   // scanlines
    if (g % 5 == 2) title_actions_.push_back({3, 0});   // sound volume
    if (g % 6 == 3) title_actions_.push_back({4, 0});   // factory volume
    if (g % 9 == 4) title_actions_.push_back({-1, 1500});
    title_actions_.push_back({ROW_START, 0});
    title_by_joystick_ = g % 2 == 0;
  }
  title_frames_++;
  if (title_frames_ > TITLE_FRAME_LIMIT) return give_up("no game started from the title menu");
  if (title_frames_ % TITLE_ACTION_GAP != 0) return;
  if (int(records_.size()) == games_) {
    now({cmd(headless::CMD_KEY_TAP, input::VK_ESCAPE)});   // quit from the title
    phase_ = Phase::DONE;
    return;
  }
  const size_t i = size_t(title_frames_ / TITLE_ACTION_GAP - 1);
  if (i >= title_actions_.size()) return;
  const TitleAction& a = title_actions_[i];
  if (a.row < 0)
    now({cmd(headless::CMD_SUSPEND, a.suspend_ms)});
  else
    now(menu_press(a.row, title_by_joystick_));
}

void Player::begin_game() {
  phase_ = Phase::GAME;
  cur_ = GameRecord{};
  cur_.game = int(records_.size()) + 1;
  plan_ = plan_for(cur_.game);
  start_frame_ = frames_presented;
  play_frames_ = pause_frames_ = over_frames_ = prompt_frames_ = 0;
  aimed_ = 0;
  last_fork_ = 0;
  aimer_.forget();
}

void Player::game_step() {
  if (game_state == STATE_TITLE) return end_game();
  if (frames_presented - start_frame_ > GAME_FRAME_LIMIT)
    return give_up("game " + std::to_string(cur_.game) + " never came back to the title");
  cur_.max_turkeys = std::max(cur_.max_turkeys, int(turkey_list->size()));
  if (player->fork != 0 && last_fork_ == 0) cur_.throws++;
  last_fork_ = player->fork;
  switch (game_state) {
    case STATE_PLAYING: play_step(); break;
    case STATE_PAUSED: pause_step(); break;
    case STATE_GAME_OVER: over_step(); break;
    default: break;
  }
}

void Player::play_step() {
  play_frames_++;
  if (play_frames_ == plan_.pause_at) {
    now({plan_.pause_key < 0 ? cmd(headless::CMD_JOY_TAP, JOY_PAUSE) : cmd(headless::CMD_KEY_TAP, plan_.pause_key)});
    aimer_.forget();   // the pause discards a click still on its way
    return;
  }
  if (play_frames_ == plan_.suspend_at) now({cmd(headless::CMD_SUSPEND, plan_.suspend_ms)});
  if (play_frames_ == plan_.lag_at) now({cmd(headless::CMD_LAG, plan_.lag_ms)});
  int x = aimer_.throw_at();
  if (x < 0) return;
  aimed_++;
  if (plan_.miss_every > 0 && aimed_ % plan_.miss_every == 0)
    x = x + MISS_OFFSET <= HAND_MAX_X ? x + MISS_OFFSET : std::max(HAND_MIN_X, x - MISS_OFFSET);
  now({cmd(headless::CMD_MOUSE_MOVE, x, bench::HAND_Y), fire_press(plan_.fire)});
}

void Player::pause_step() {
  pause_frames_++;
  if (pause_frames_ == 2 && plan_.pause_suspend_ms > 0) now({cmd(headless::CMD_SUSPEND, plan_.pause_suspend_ms)});
  for (int j = 0; j < plan_.pause_options; j++)
    if (pause_frames_ == PAUSE_OPTION_GAP * (j + 1))
      now(menu_press(1 + (cur_.game + j) % 4, j % 2 == 1));
  if (pause_frames_ != plan_.pause_frames) return;
  switch (plan_.leave) {
    case Leave::SPACE: now({cmd(headless::CMD_KEY_TAP, input::VK_SPACE)}); break;
    case Leave::JOYSTICK: now({cmd(headless::CMD_JOY_TAP, JOY_PAUSE)}); break;
    case Leave::RESUME_ROW: now(menu_press(ROW_START, false)); break;
    case Leave::ESCAPE_TO_TITLE:
      now({cmd(headless::CMD_KEY_TAP, input::VK_ESCAPE)});
      cur_.abandoned = true;
      break;
    case Leave::QUIT_ROW:
      now(menu_press(ROW_QUIT, false));
      cur_.abandoned = true;
      break;
  }
}

void Player::over_step() {
  over_frames_++;
  if (over_frames_ == 1 && plan_.hold_joy_ms > 0) now({cmd(headless::CMD_JOY_HOLD, JOY_OTHER, plan_.hold_joy_ms)});
  if (over_frames_ == 60 && plan_.early_fire) now({fire_press(plan_.fire)});   // swallowed by the screen's pause
  if (game_over_delay > 0) return;
  if (++prompt_frames_ == 1 + plan_.over_wait) now({fire_press(plan_.fire)});
}

void Player::end_game() {
  cur_.frames = frames_presented - start_frame_;
  cur_.score = player->score;
  cur_.stabs = (hit_value - 1) / 2;   // each stab adds 2 to the next stab's value
  cur_.channels_alive = sound::channels_alive();
  const bench::ProcessMemory mem = bench::process_memory();
  cur_.rss_kb = mem.rss_kb;
  cur_.hwm_kb = mem.hwm_kb;
  records_.push_back(cur_);
  if (on_game_end) on_game_end(records_.back());
  phase_ = Phase::TITLE;
  title_frames_ = 0;
  title_step();
}

void Player::give_up(const std::string& why) {
  gave_up_ = why;
  phase_ = Phase::DONE;
  now({cmd(headless::CMD_CLOSE)});
}

}  // namespace soak
