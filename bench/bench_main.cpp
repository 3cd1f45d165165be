// gobblestamp-bench: one run, single thread, prints a table and writes the
// medians to bench.json beside the executable.
//   ours-heaviest  the heaviest playing frame (glasses mode 3, scanlines, ten
//                  turkeys, fork in flight), game logic included
//   ours-flat      the same frame in glasses mode 0
//   pixman         that frame's recorded draw list through pixman
//   sdl-software   the same list through SDL2's software renderer
//   floor          the same list's memory traffic (memset/memcpy, vector saturating add)
//   scale-WxH      the CPU's sharp scaler filling a W x H screen with that
//   memcpy-WxH     frame, and a memcpy of the same rectangle (its floor)
//   game           a whole headless game as wall time; start-up to the first
//                  presented frame; the game's peak resident memory
// The pixman and SDL pictures are checked against ours; a mismatch beyond the
// documented leeway (picture_check.h) makes the run fail with exit code 1.
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game_run.h"
#include "heaviest_frame.h"
#include "picture_check.h"
#include "replay.h"
#include "sampler.h"
#include "scaler_rows.h"

namespace {

using namespace bench;

// Sampling: warm-up runs, then samples until the count or the time is used up.
struct Budget {
  int warmup, min_samples, max_samples;
  double seconds;
};
constexpr Budget OURS{50, 300, 5000, 1.5}, PIXMAN{5, 60, 2000, 1.5}, SDL{3, 30, 500, 2.5}, FLOOR{50, 300, 5000, 1.0};
constexpr int STARTUP_RUNS = 5;

// The leeway each replay's picture gets (see picture_check.h). pixman's
// arithmetic is ours exactly, so only its sampling of turned and scaled
// sprites (16.16 transform, its own rounding at texel edges) may differ;
// SDL rounds its mods down and places and samples turned sprites its own way.
// Measured here: pixman differs on 23 of 54,110 such pixels (0.04 %), SDL on
// 4,369 (8 %); the shares allowed leave room for other library versions.
constexpr Leeway PIXMAN_LEEWAY{0, 0, 0.005};
constexpr Leeway SDL_LEEWAY{1, 2, 0.15};

// The targets, and the floor ratio's.
constexpr double HEAVIEST_MAX_US = 1000, FLAT_MAX_US = 500, PIXMAN_MIN_SPEEDUP = 2, SDL_MIN_SPEEDUP = 15,
                 FLOOR_MAX_RATIO = 3, GAME_MAX_S = 4, STARTUP_MAX_MS = 150, RSS_MAX_MB = 64;

bool g_failed = false;

void fail(const std::string& what) {
  std::fprintf(stderr, "gobblestamp-bench: FAILED: %s\n", what.c_str());
  g_failed = true;
}

std::string self_dir() {
  char buf[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string p(buf, size_t(n));
  const size_t cut = p.rfind('/');
  return cut == std::string::npos ? "." : p.substr(0, cut);
}

std::string describe(const DrawList& calls) {
  int images = 0, turned = 0, glyphs = 0, rects = 0, lines = 0, clears = 0;
  for (const gfx::DrawCall& c : calls) {
    switch (c.kind) {
      case gfx::DRAW_IMAGE:
        if (c.image->flags & gfx::IMG_FILTERED)
          glyphs++;
        else
          images++;
        if (!is_identity(c)) turned++;
        break;
      case gfx::DRAW_RECT: rects++; break;
      case gfx::DRAW_LINE: lines++; break;
      case gfx::DRAW_CLEAR: clears++; break;
      default: break;
    }
  }
  char buf[200];
  std::snprintf(buf, sizeof buf, "%zu calls: %d sprites (%d turned/scaled), %d glyphs, %d rects, %d lines, %d clear",
                calls.size(), images, turned, glyphs, rects, lines, clears);
  return buf;
}

void row(const char* name, const Stats& s, const std::string& note) {
  std::printf("%-14s %10.1f %10.1f %8d   %s\n", name, s.median_us, s.p95_us, s.samples, note.c_str());
}

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

Stats frame_row(int glasses) {
  set_up_heaviest(glasses);
  run_frame();
  const std::string problem = frame_problem();
  if (!problem.empty()) fail("the heaviest frame is not steady: " + problem);
  return sample(restore_frame, run_frame, OURS.warmup, OURS.min_samples, OURS.max_samples, OURS.seconds);
}

Stats replay_row(const char* name, std::unique_ptr<Replay> (*make)(const DrawList&), const DrawList& calls,
                 const Picture* ours, const Leeway& leeway, const Budget& b, std::string& note) {
  std::unique_ptr<Replay> r;
  try {
    r = make(calls);
  } catch (const Unsupported& e) {
    fail(std::string(name) + ": " + e.what());
    note = e.what();
    return Stats{};
  }
  r->draw();
  if (ours) {
    const CheckResult c = check_picture(*ours, r->picture(), calls, leeway);
    note = std::string(c.ok ? "picture ok: " : "PICTURE DIFFERS: ") + c.summary();
    if (!c.ok) fail(std::string(name) + " picture: " + c.summary());
  }
  Replay* p = r.get();
  return sample([] {}, [p] { p->draw(); }, b.warmup, b.min_samples, b.max_samples, b.seconds);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--game-child") == 0) return game_child_main(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "--frames") == 0 && argc == 4) {
    // For profilers: only the frame, N times, in the given glasses mode.
    open_world();
    set_up_heaviest(std::atoi(argv[2]));
    for (int i = std::atoi(argv[3]); i > 0; --i) {
      restore_frame();
      run_frame();
    }
    return frame_problem().empty() ? 0 : 1;
  }
  if (argc > 1 && std::strcmp(argv[1], "--scaler") == 0) {
    open_world();
    set_up_heaviest(3);
    run_frame();
    scaler_rows(picture());
    return 0;
  }
  if (argc > 1) {
    std::fprintf(stderr,
                 "usage: gobblestamp-bench              the whole benchmark; writes bench.json beside itself\n"
                 "       gobblestamp-bench --frames G N  only the heaviest frame in glasses mode G, N times\n"
                 "       gobblestamp-bench --scaler      only the scaler rows\n");
    return 2;
  }
  std::printf("Gobblestamp frame benchmark: one thread, microseconds per frame\n\n");
  std::printf("%-14s %10s %10s %8s   %s\n", "row", "median", "p95", "samples", "");
  std::fflush(stdout);

  open_world();
  const Stats flat = frame_row(0);
  row("ours-flat", flat, "glasses mode 0, same frame");
  std::fflush(stdout);

  const Stats heavy = frame_row(3);
  const DrawList calls = record_frame();
  const Picture ours = picture();
  if (!frame_problem().empty()) fail("the recorded frame is not steady: " + frame_problem());
  row("ours-heaviest", heavy, "glasses mode 3, scanlines, 10 turkeys, fork up; " + describe(calls));
  std::fflush(stdout);

  std::string note;
  const Stats pix = replay_row("pixman", pixman_replay, calls, &ours, PIXMAN_LEEWAY, PIXMAN, note);
  row("pixman", pix, note);
  std::fflush(stdout);
  const Stats sdl = replay_row("sdl-software", sdl_replay, calls, &ours, SDL_LEEWAY, SDL, note);
  row("sdl-software", sdl, note);
  std::fflush(stdout);
  note = "memset/memcpy and vector saturating add over the covered pixels";
  const Stats flo = replay_row("floor", floor_replay, calls, nullptr, Leeway{}, FLOOR, note);
  row("floor", flo, note);
  std::fflush(stdout);

  const std::vector<ScalerRow> scaled = scaler_rows(ours);
  bool scaler_met = true;
  for (const ScalerRow& r : scaled) scaler_met = scaler_met && r.ratio() <= SCALER_MAX_FLOOR_RATIO;

  std::vector<double> startups;
  for (int i = 0; i < STARTUP_RUNS; ++i) {
    const GameResult s = run_game_process(false);
    if (!s.ok) fail("start-up run: " + s.error);
    startups.push_back(s.startup_ms * 1000.0);  // stats_of works in microseconds
  }
  const GameResult game = run_game_process(true);
  if (!game.ok) fail("game run: " + game.error);
  startups.push_back(game.startup_ms * 1000.0);
  const Stats start = stats_of(startups);
  const double startup_ms = start.median_us / 1000.0;
  std::printf("%-14s %9.3fs %10s %8d   %d playing frames, %d stabs, glasses mode 3, scanlines; "
              "start-up %.1f ms (median of %d, p95 %.1f); peak RSS %.1f MB\n",
              "game", game.wall_s, "", 1, game.playing_frames, game.stabs, startup_ms, start.samples,
              start.p95_us / 1000.0, game.peak_rss_mb);

  const double h = heavy.median_us;
  const double r_pix = pix.median_us > 0 ? h / pix.median_us : 0, r_sdl = sdl.median_us > 0 ? h / sdl.median_us : 0;
  const double r_floor = flo.median_us > 0 ? h / flo.median_us : 0;
  std::printf("\nratios (medians): ours/pixman %.3f (%.1fx faster), ours/sdl %.3f (%.1fx faster), ours/floor %.2f\n",
              r_pix, r_pix > 0 ? 1 / r_pix : 0, r_sdl, r_sdl > 0 ? 1 / r_sdl : 0, r_floor);
  std::printf("targets: heaviest <= %.0f us %s; >= %.0fx pixman %s; >= %.0fx sdl %s; <= %.0fx floor %s; "
              "flat <= %.0f us %s; scaler <= %.0fx its floor %s; game <= %.0f s %s; start-up <= %.0f ms %s; "
              "peak RSS <= %.0f MB %s\n",
              HEAVIEST_MAX_US, verdict(h <= HEAVIEST_MAX_US), PIXMAN_MIN_SPEEDUP,
              verdict(r_pix > 0 && 1 / r_pix >= PIXMAN_MIN_SPEEDUP), SDL_MIN_SPEEDUP,
              verdict(r_sdl > 0 && 1 / r_sdl >= SDL_MIN_SPEEDUP), FLOOR_MAX_RATIO,
              verdict(r_floor > 0 && r_floor <= FLOOR_MAX_RATIO), FLAT_MAX_US, verdict(flat.median_us <= FLAT_MAX_US),
              SCALER_MAX_FLOOR_RATIO, verdict(scaler_met),
              GAME_MAX_S, verdict(game.ok && game.wall_s <= GAME_MAX_S), STARTUP_MAX_MS,
              verdict(startup_ms <= STARTUP_MAX_MS), RSS_MAX_MB, verdict(game.peak_rss_mb <= RSS_MAX_MB));

  const std::string json_path = self_dir() + "/bench.json";
  if (FILE* f = std::fopen(json_path.c_str(), "w")) {
    std::fprintf(f,
                 "{\"ours_heaviest_us\": %.1f, \"ours_flat_us\": %.1f, \"pixman_us\": %.1f, \"sdl_software_us\": %.1f, "
                 "\"floor_us\": %.1f, \"game_s\": %.3f, \"startup_ms\": %.1f, \"peak_rss_mb\": %.1f",
                 h, flat.median_us, pix.median_us, sdl.median_us, flo.median_us, game.wall_s, startup_ms,
                 game.peak_rss_mb);
    for (const ScalerRow& r : scaled)
      std::fprintf(f, ", \"scale_%dx%d_us\": %.1f, \"memcpy_%dx%d_us\": %.1f", r.w, r.h, r.scaler_us, r.w, r.h,
                   r.memcpy_us);
    std::fprintf(f, "}\n");
    std::fclose(f);
    std::printf("medians written to %s\n", json_path.c_str());
  } else {
    fail("cannot write " + json_path);
  }
  return g_failed ? 1 : 0;
}
