// The soak's judgement: growth after warm-up, channels beyond their bound and
// games that play differently from their plan's previous game fail the run;
// warm-up growth and too short a run do not.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "verdict.h"

namespace {

using soak::GameRecord;

// A run in which nothing grows: every plan of the cycle plays its own game, the
// same each time round.
std::vector<GameRecord> steady_run(int n) {
  std::vector<GameRecord> games;
  for (int g = 1; g <= n; g++) {
    GameRecord r;
    r.game = g;
    const int k = g % soak::PLAN_CYCLE;
    r.abandoned = k % 5 == 3;
    r.frames = 3800 + uint64_t(k);
    r.score = 100 * k;
    r.stabs = k;
    r.throws = 2 * k;
    r.max_turkeys = 3 + k % 2;
    r.channels_alive = k % 7 == 3 ? 2 : 0;
    r.rss_kb = 25000;
    r.hwm_kb = 25600;
    games.push_back(r);
  }
  return games;
}

struct Case {
  const char* name;
  int games;
  std::function<void(std::vector<GameRecord>&)> change;
  int from, to;
  std::vector<std::string> problems;   // a part of each expected problem, in order
};

TEST(SoakVerdict, GrowthBoundsAndReplays) {
  const Case cases[] = {
      {"steady", 200, [](auto&) {}, 20, 200, {}},
      {"memory rising only during warm-up", 200,
       [](auto& g) {
         for (int i = 0; i < 19; i++) g[size_t(i)].rss_kb = g[size_t(i)].hwm_kb = 15000 + 500 * i;
       },
       20, 200, {}},
      {"jitter within the tolerance", 200, [](auto& g) { g.back().rss_kb += 1000; }, 20, 200, {}},
      {"a leak of 8 kB a game", 200,
       [](auto& g) {
         for (auto& r : g) r.rss_kb = r.hwm_kb = 25000 + 8 * r.game;
       },
       20, 200, {"resident memory grew by +1.41 MiB from game 20 to game 200", "peak memory grew by +1.41 MiB"}},
      {"a channel kept by every twentieth game", 200,
       [](auto& g) {
         for (auto& r : g) r.channels_alive += r.game / 20;
       },
       20, 200, {"channels alive grew by 9 from game 20 to game 200"}},
      {"channels past their bound in one game", 200, [](auto& g) { g[56].channels_alive = 17; }, 20, 200,
       {"channels alive passed the bound of 16 at game 57, up to 17 at game 57"}},
      {"a game that plays differently", 200, [](auto& g) { g[44].score += 2; }, 20, 200,
       {"2 games played differently from the game 20 before them, first game 45"}},
      {"a game abandoned that was finished before", 60, [](auto& g) { g[50].abandoned = !g[50].abandoned; }, 20, 60,
       {"first game 51"}},
      {"the last checkpoint, not the last game", 50, [](auto& g) { g[49].rss_kb += 5000; }, 20, 40, {}},
      {"too short to judge growth", 39,
       [](auto& g) {
         for (auto& r : g) r.rss_kb = 1000 * r.game;
       },
       0, 0, {}},
      {"too short for growth, not for the bound", 10, [](auto& g) { g[4].channels_alive = 40; }, 0, 0,
       {"at game 5, up to 40"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<GameRecord> games = steady_run(c.games);
    c.change(games);
    const soak::Verdict v = soak::judge(games, soak::Limits{});
    EXPECT_EQ(v.from, c.from);
    EXPECT_EQ(v.to, c.to);
    ASSERT_EQ(v.problems.size(), c.problems.size()) << (v.problems.empty() ? "" : v.problems.front());
    for (size_t i = 0; i < c.problems.size(); i++)
      EXPECT_NE(v.problems[i].find(c.problems[i]), std::string::npos) << v.problems[i];
  }
}

}  // namespace
