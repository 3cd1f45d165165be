/*
 * Times the CPU sharp scaler against a plain memcpy of the same output rectangle, at four screen
 * sizes, with the 640x480 picture as input. For each size the scaler is prepared and paints its
 * bars once. Scaling and copying are then timed in alternating pairs, and the median of each goes
 * into a ScalerRow. Two printed lines per size follow, one for the scaler and one for the copy;
 * the scaler's note gives its ratio to the copy and whether it stays within
 * SCALER_MAX_FLOOR_RATIO.
 */
#include "scaler_rows.h"

#include <cstdio>
#include <cstring>

#include "platform/sdl/sharp_scaler.h"
#include "sampler.h"

namespace bench {
namespace {

// WARMUP pairs run untimed. Sampling then takes at least MIN_SAMPLES pairs, keeps going until
// SECONDS have passed, and never exceeds MAX_SAMPLES.
constexpr int WARMUP = 10, MIN_SAMPLES = 100, MAX_SAMPLES = 2000;
constexpr double SECONDS = 2.0;

void print(const char* name, const Stats& s, const std::string& note) {
  std::printf("%-14s %10.1f %10.1f %8d   %s\n", name, s.median_us, s.p95_us, s.samples, note.c_str());
  std::fflush(stdout);
}

}  // namespace

std::vector<ScalerRow> scaler_rows(const std::vector<uint32_t>& picture) {
  const struct { int w, h; } sizes[] = {{1280, 960}, {1920, 1080}, {2560, 1440}, {3840, 2160}};
  std::vector<ScalerRow> rows;
  for (const auto& size : sizes) {
    ScalerRow row{size.w, size.h};
    // A whole screen, as the window's framebuffer is; the bars stay as painted.
    const int pitch = size.w * 4;
    // `other` is filled with one colour so the copy has a full-size source laid out like the
    // screen.
    std::vector<uint32_t> screen(size_t(size.w) * size_t(size.h)), other(screen.size(), 0x00406080u);
    plat::SharpScaler scaler;
    scaler.prepare(640, 480, size.w, size.h);
    scaler.paint_bars(screen.data(), pitch);
    const plat::PictureRect r = scaler.rect();

    auto scale = [&] { scaler.scale(picture.data(), 640, screen.data(), pitch); };
    auto copy = [&] {
      // The rectangle is copied one row at a time because its rows sit size.w pixels apart in the
      // full-width buffer, not side by side.
      for (int y = r.y; y < r.y + r.h; ++y)
        std::memcpy(&screen[size_t(y) * size.w + r.x], &other[size_t(y) * size.w + r.x], size_t(r.w) * 4);
    };
    // The two are sampled in turns, so that a busy machine weighs on both alike.
    for (int i = 0; i < WARMUP; ++i) scale(), copy();
    std::vector<double> scale_us, copy_us;
    const int64_t deadline = now_ns() + int64_t(SECONDS * 1e9);
    // The deadline only ends the loop once MIN_SAMPLES is reached. For example, if a pair takes 50
    // ms, the 100 samples take 5 s, well past the 2 s.
    while (int(scale_us.size()) < MAX_SAMPLES && (int(scale_us.size()) < MIN_SAMPLES || now_ns() < deadline)) {
      const int64_t t0 = now_ns();
      scale();
      const int64_t t1 = now_ns();
      copy();
      const int64_t t2 = now_ns();
      scale_us.push_back(double(t1 - t0) / 1000.0);
      copy_us.push_back(double(t2 - t1) / 1000.0);
    }
    // ratio() divides these medians: a 300 us scale against a 150 us copy gives 2.00, which counts
    // as met since it is at most 2.
    const Stats s = stats_of(scale_us), m = stats_of(copy_us);
    row.scaler_us = s.median_us;
    row.memcpy_us = m.median_us;

    char name[32], note[160];
    // The plan is used only for the note: its prescale factor and whether a linear fit follows.
    const plat::ScalePlan plan = plat::plan_scale(r, 640, 480);
    std::snprintf(name, sizeof name, "scale-%dx%d", size.w, size.h);
    std::snprintf(note, sizeof note, "640x480 -> %dx%d (%dx nearest%s); %.2fx its floor (target <= %.0fx) %s", r.w,
                  r.h, plan.prescale, plan.smooth_fit ? ", then a linear fit" : "", row.ratio(),
                  SCALER_MAX_FLOOR_RATIO, row.ratio() <= SCALER_MAX_FLOOR_RATIO ? "met" : "MISSED");
    print(name, s, note);
    std::snprintf(name, sizeof name, "memcpy-%dx%d", size.w, size.h);
    std::snprintf(note, sizeof note, "the same %dx%d rectangle copied row by row", r.w, r.h);
    print(name, m, note);
    rows.push_back(row);
  }
  return rows;
}

}  // namespace bench
