// gobblestamp-soak [GAMES]: plays GAMES (default 200) games back to back in
// this one process, through the headless runner with its sound mixed, and
// watches what the games leave behind: resident memory and its peak, the
// largest turkey list, the sound channels still alive at each game's end.
// Prints a line every PLAN_CYCLE games and a summary; exit code 1 when memory
// or channels grow from game to game, a game plays differently from the one
// with its plan a cycle earlier, no sound was heard, or the player got stuck.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#include "player.h"
#include "runner.h"
#include "scratch.h"
#include "verdict.h"

namespace {

constexpr int DEFAULT_GAMES = 200, MAX_GAMES = 100000;
constexpr uint64_t FRAMES_PER_GAME_AT_MOST = 25000;

double now_s() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double mib(long kb) { return double(kb) / 1024.0; }

// One line for the games since the last one.
struct Block {
  int first = 1, abandoned = 0, best = 0, stabs = 0, throws = 0, turkeys = 0, channels_max = 0;
  uint64_t frames = 0;
  double started_s = 0;
};

void print_header() {
  std::printf("a line every %d games; channels: alive at its last game's end (the most at any game's end in it);\n"
              "RSS and peak: after its last game\n",
              soak::PLAN_CYCLE);
  std::printf("%9s %9s %8s %6s %13s %8s %12s %8s %9s %7s\n", "games", "abandoned", "frames", "best", "stabs/throws",
              "turkeys", "channels", "RSS MiB", "peak MiB", "wall s");
}

void print_block(const Block& b, const soak::GameRecord& last, double now) {
  const std::string games = std::to_string(b.first) + "-" + std::to_string(last.game);
  const std::string hits = std::to_string(b.stabs) + "/" + std::to_string(b.throws);
  const std::string channels = std::to_string(last.channels_alive) + " (" + std::to_string(b.channels_max) + ")";
  std::printf("%9s %9d %8llu %6d %13s %8d %12s %8.2f %9.2f %7.1f\n", games.c_str(), b.abandoned,
              static_cast<unsigned long long>(b.frames), b.best, hits.c_str(), b.turkeys, channels.c_str(),
              mib(last.rss_kb), mib(last.hwm_kb), now - b.started_s);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  long games = DEFAULT_GAMES;
  char* end = nullptr;
  if (argc == 2) games = std::strtol(argv[1], &end, 10);
  if (argc > 2 || (argc == 2 && (*argv[1] == '\0' || *end != '\0' || games < 1 || games > MAX_GAMES))) {
    std::fprintf(stderr, "usage: gobblestamp-soak [GAMES]   (1 to %d, default %d)\n", MAX_GAMES, DEFAULT_GAMES);
    return 2;
  }
  const std::filesystem::path dir = bench::make_scratch_dir("soak");
  if (dir.empty() || chdir(dir.c_str()) != 0) {
    std::fprintf(stderr, "gobblestamp-soak: cannot make a scratch directory\n");
    return 1;
  }

  // The runner's own script: a joystick (some presses are made on it) and
  // Escape before the first frame to skip the intro; the player adds the rest.
  headless::Script script;
  script.joystick = true;
  headless::Command skip{};
  skip.kind = headless::CMD_KEY_TAP;
  skip.a = 27;
  script.moments.push_back({0, {skip}});
  if (!headless::load("gobblestamp-soak", std::move(script))) return 1;
  headless::frame_limit = uint64_t(games) * FRAMES_PER_GAME_AT_MOST;
  // Kept only between two frames, to count what was mixed.
  headless::device().capture_audio = true;

  soak::Player player{int(games)};
  Block block;
  std::printf("gobblestamp-soak: %ld games back to back in one process (headless device, sound mixed)\n", games);
  print_header();
  const double t0 = now_s();
  block.started_s = t0;
  player.on_game_end = [&](const soak::GameRecord& r) {
    block.abandoned += r.abandoned;
    block.frames += r.frames;
    block.best = std::max(block.best, r.score);
    block.stabs += r.stabs;
    block.throws += r.throws;
    block.turkeys = std::max(block.turkeys, r.max_turkeys);
    block.channels_max = std::max(block.channels_max, r.channels_alive);
    if (r.game % soak::PLAN_CYCLE == 0 || r.game == games) {
      const double t = now_s();
      print_block(block, r, t);
      block = Block{};
      block.first = r.game + 1;
      block.started_s = t;
    }
  };
  headless::set_frame_step([&] { player.step(); });
  const int code = headless::run();
  const double wall = now_s() - t0;

  std::error_code ec;
  if (chdir("/") == 0) std::filesystem::remove_all(dir, ec);

  const auto& records = player.records();
  const soak::Verdict v = soak::judge(records, soak::Limits{});
  std::vector<std::string> problems = v.problems;
  if (code != 0) problems.push_back("the game ended with code " + std::to_string(code));
  if (!player.gave_up().empty()) problems.push_back("the player gave up: " + player.gave_up());
  if (int(records.size()) != games)
    problems.push_back(std::to_string(records.size()) + " of " + std::to_string(games) + " games played");
  if (player.audible_seconds() <= 0) problems.push_back("no sound was heard: the mixer never ran");

  uint64_t frames = 0;
  long hwm = 0;
  int stabs = 0, throws = 0, abandoned = 0;
  const soak::GameRecord* most_turkeys = nullptr;
  int channels_min = 0, channels_max = 0;
  for (const auto& r : records) {
    frames += r.frames;
    hwm = std::max(hwm, r.hwm_kb);
    stabs += r.stabs;
    throws += r.throws;
    abandoned += r.abandoned;
    if (!most_turkeys || r.max_turkeys > most_turkeys->max_turkeys) most_turkeys = &r;
    channels_min = &r == &records.front() ? r.channels_alive : std::min(channels_min, r.channels_alive);
    channels_max = std::max(channels_max, r.channels_alive);
  }
  std::printf("\n%zu games (%d abandoned), %llu frames in game (%.2f h at 60 Hz), %d stabs of %d throws, %.1f s wall\n",
              records.size(), abandoned, static_cast<unsigned long long>(frames), double(frames) / 60 / 3600, stabs,
              throws, wall);
  std::printf("sound mixed: %.2f h, of it not silent %.2f h\n", player.audio_seconds() / 3600,
              player.audible_seconds() / 3600);
  std::printf("peak resident memory (VmHWM): %.2f MiB; largest turkey list: %d (game %d); "
              "channels alive at game ends: %d to %d\n",
              mib(hwm), most_turkeys ? most_turkeys->max_turkeys : 0, most_turkeys ? most_turkeys->game : 0,
              channels_min, channels_max);
  if (v.from > 0) {
    const soak::Limits limits;
    std::printf("growth from game %d to game %d: RSS %+.2f MiB (tolerance %.2f), peak %+.2f MiB (tolerance %.2f), "
                "channels alive %+d\n",
                v.from, v.to, mib(v.rss_growth_kb), mib(limits.rss_growth_kb), mib(v.hwm_growth_kb),
                mib(limits.hwm_growth_kb), v.channel_growth);
  } else {
    std::printf("growth: not judged, it needs at least %d games\n", 2 * soak::PLAN_CYCLE);
  }
  for (const std::string& p : problems) std::printf("PROBLEM: %s\n", p.c_str());
  std::printf("%s\n", problems.empty() ? "result: no growth" : "result: FAILED");
  return problems.empty() ? 0 : 1;
}
