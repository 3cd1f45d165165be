/*
 * Judges a soak run from its per-game records and returns every problem found. It flags sound
 * channels alive above the bound, and any game whose play differs from the game PLAN_CYCLE before
 * it. When at least two cycles ran, it also flags growth in memory, peak memory and channels
 * between the first checkpoint and the last one.
 */
#include "verdict.h"

#include <cstdio>

namespace soak {

namespace {

std::string mib(long kb) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%+.2f MiB", double(kb) / 1024.0);
  return buf;
}

// What must not depend on how many games ran before.
bool same_play(const GameRecord& a, const GameRecord& b) {
  return a.abandoned == b.abandoned && a.frames == b.frames && a.score == b.score && a.stabs == b.stabs &&
         a.throws == b.throws && a.max_turkeys == b.max_turkeys;
}

}  // namespace

Verdict judge(const std::vector<GameRecord>& games, const Limits& limits) {
  Verdict v;
  const int n = int(games.size());
  const GameRecord* first_over = nullptr;
  const GameRecord* most = nullptr;
  for (const GameRecord& g : games) {
    // Only games above the bound are considered: the first such game and the one with the most
    // channels are both named in the problem.
    if (g.channels_alive <= limits.channels_bound) continue;
    if (!first_over) first_over = &g;
    if (!most || g.channels_alive > most->channels_alive) most = &g;
  }
  if (first_over)
    v.problems.push_back("channels alive passed the bound of " + std::to_string(limits.channels_bound) +
                         " at game " + std::to_string(first_over->game) + ", up to " +
                         std::to_string(most->channels_alive) + " at game " + std::to_string(most->game));
  int differed = 0, first_differed = 0;
  for (int i = PLAN_CYCLE; i < n; i++)
    if (!same_play(games[size_t(i)], games[size_t(i - PLAN_CYCLE)]) && differed++ == 0) first_differed = i + 1;
  if (differed > 0)
    v.problems.push_back(std::to_string(differed) + " games played differently from the game " +
                         std::to_string(PLAN_CYCLE) + " before them, first game " + std::to_string(first_differed) +
                         " (score, frames, stabs, throws, largest turkey list or the way it ended)");

  // Growth needs a second game of the warm-up game's plan to compare with.
  if (n < 2 * PLAN_CYCLE) return v;
  const GameRecord& a = games[PLAN_CYCLE - 1];
  // This picks the last complete checkpoint: with n = 45 it is index 45 / 20 * 20 - 1 = 39, game
  // 40, compared against index 19, game 20.
  const GameRecord& b = games[size_t(n / PLAN_CYCLE * PLAN_CYCLE - 1)];
  v.from = a.game;
  v.to = b.game;
  v.rss_growth_kb = b.rss_kb - a.rss_kb;
  v.hwm_growth_kb = b.hwm_kb - a.hwm_kb;
  v.channel_growth = b.channels_alive - a.channels_alive;
  const std::string span = " from game " + std::to_string(v.from) + " to game " + std::to_string(v.to);
  if (v.rss_growth_kb > limits.rss_growth_kb)
    v.problems.push_back("resident memory grew by " + mib(v.rss_growth_kb) + span);
  if (v.hwm_growth_kb > limits.hwm_growth_kb)
    v.problems.push_back("peak memory grew by " + mib(v.hwm_growth_kb) + span);
  // Channels get no tolerance: any rise at all between the two checkpoints is a problem.
  if (v.channel_growth > 0)
    v.problems.push_back("channels alive grew by " + std::to_string(v.channel_growth) + span);
  return v;
}

}  // namespace soak
