// The soak's player: games back to back through the runner, each to a plan
// chosen by its number. At the title it changes options (glasses mode,
// scanlines, volumes), sometimes suspends, and starts a game; in play it aims
// and throws with the benchmark's aiming player, missing on purpose now and
// then; it pauses with Escape, Space or the joystick, changes options in the
// pause menu, suspends and lags, and either resumes or abandons the game; at
// the game-over screen it fires, sometimes too early as well. After each game
// it records what the game left behind.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "aim.h"
#include "verdict.h"

namespace soak {

enum class Fire { MOUSE, CONTROL, JOYSTICK };   // how a throw or the game-over press is made
enum class Leave { SPACE, JOYSTICK, RESUME_ROW, ESCAPE_TO_TITLE, QUIT_ROW };   // how the pause menu is left

struct GamePlan {
  Fire fire = Fire::MOUSE;
  int miss_every = 0;           // every n-th throw lands 90 pixels off its aim (0: none)
  int pause_at = 0;             // playing frame of the pause (0: none)
  int pause_key = 27;           // Escape, Space, or -1 for the joystick's west button
  int pause_frames = 0;         // frames in the pause menu before leaving it
  int pause_options = 0;        // option rows clicked in the pause menu
  int pause_suspend_ms = 0;     // a suspension while paused
  Leave leave = Leave::SPACE;
  int suspend_at = 0, suspend_ms = 0;   // a suspension in play
  int lag_at = 0, lag_ms = 0;           // one slow frame in play
  int hold_joy_ms = 0;          // a joystick button held into the game-over screen
  bool early_fire = false;      // a press while the game-over screen still swallows input
  int over_wait = 0;            // frames between the prompt and the press
};

// The plan of game `game` (1-based): it depends on game % PLAN_CYCLE only.
GamePlan plan_for(int game);

class Player {
 public:
  explicit Player(int games);

  // The runner's frame step.
  void step();

  const std::vector<GameRecord>& records() const { return records_; }
  const std::string& gave_up() const { return gave_up_; }   // why the player stopped early, if it did
  // Sound mixed by the device while the games ran, and the part of it that was not silence.
  double audio_seconds() const;
  double audible_seconds() const;

  std::function<void(const GameRecord&)> on_game_end;

 private:
  enum class Phase { TITLE, GAME, DONE };
  struct TitleAction {
    int row;          // menu row to press, or -1 for a suspension
    int suspend_ms;
  };

  void title_step();
  void begin_game();
  void game_step();
  void play_step();
  void pause_step();
  void over_step();
  void end_game();
  void give_up(const std::string& why);
  void tally_audio();

  int games_;
  Phase phase_ = Phase::TITLE;
  std::vector<GameRecord> records_;
  std::string gave_up_;
  uint64_t audio_frames_ = 0, audible_frames_ = 0;

  // At the title.
  int title_frames_ = 0;
  std::vector<TitleAction> title_actions_;
  bool title_by_joystick_ = false;

  // In a game.
  GamePlan plan_;
  GameRecord cur_;
  uint64_t start_frame_ = 0;
  int play_frames_ = 0, pause_frames_ = 0, over_frames_ = 0, prompt_frames_ = 0;
  int aimed_ = 0, last_fork_ = 0;
  bench::Aimer aimer_;
};

}  // namespace soak
