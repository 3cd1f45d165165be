// What the soak records after each game, and its judgement: whether memory or
// sound channels grow from game to game, and whether a game played the same
// as the one a whole cycle of plans earlier.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace soak {

// The players' plans repeat every PLAN_CYCLE games: game g and game g + PLAN_CYCLE
// play the same game (the menu options they set on the way differ).
constexpr int PLAN_CYCLE = 20;

struct GameRecord {
  int game = 0;                 // 1-based
  bool abandoned = false;       // left from the pause menu, not by the game-over screen
  uint64_t frames = 0;          // presented from the start of play back to the title
  int score = 0, stabs = 0, throws = 0;
  int max_turkeys = 0;          // the largest turkey list seen during the game
  int channels_alive = 0;       // sound::channels_alive() back at the title
  long rss_kb = 0, hwm_kb = 0;  // VmRSS and VmHWM back at the title
};

struct Limits {
  long rss_growth_kb = 1024;    // resident memory a long run may gain after warm-up
  long hwm_growth_kb = 1024;    // the same for the peak
  int channels_bound = 16;      // far more than ring at once: the factory loop and a few effects
};

struct Verdict {
  // The games compared for growth: the first checkpoint (a whole cycle of
  // warm-up) and the last game of the same plan. 0 when too few games ran.
  int from = 0, to = 0;
  long rss_growth_kb = 0, hwm_growth_kb = 0;
  int channel_growth = 0;
  std::vector<std::string> problems;   // empty: no growth, nothing unbounded, every replay alike
};

Verdict judge(const std::vector<GameRecord>& games, const Limits& limits);

}  // namespace soak
