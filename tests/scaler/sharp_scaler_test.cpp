// The CPU scaler against a reference that does literally what the OpenGL path
// does: build the whole-factor nearest enlargement, then sample it bilinearly
// in double precision at each output pixel's centre, clamped at the edges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/sdl/sharp_scaler.h"

namespace {

using plat::PictureRect;
using plat::SharpScaler;

constexpr int LW = 640, LH = 480;
constexpr int SRC_PITCH = LW + 3;      // rows with padding, as a caller may have
constexpr uint32_t SENTINEL = 0xDEADBEEFu;

// Noise in all four bytes: any misplaced tap or weight shows.
std::vector<uint32_t> noise_picture() {
  std::vector<uint32_t> px(size_t(SRC_PITCH) * LH);
  uint32_t s = 12345;
  for (uint32_t& p : px) {
    s ^= s << 13, s ^= s >> 17, s ^= s << 5;
    p = s;
  }
  return px;
}

struct Target {
  int w, h, pitch_px;
  std::vector<uint32_t> px;
  Target(int w_, int h_) : w(w_), h(h_), pitch_px(w_ + 5), px(size_t(pitch_px) * size_t(h_), SENTINEL) {}
  uint32_t at(int x, int y) const { return px[size_t(y) * size_t(pitch_px) + size_t(x)]; }
  int pitch_bytes() const { return pitch_px * 4; }
};

bool inside(const PictureRect& r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

// The GL path, step by step: nearest enlargement by k, then linear filtering
// of the enlargement into a w x h picture at each output pixel's centre.
class Reference {
 public:
  Reference(const std::vector<uint32_t>& src, int k, int w, int h)
      : ew_(LW * k), eh_(LH * k), big_(size_t(ew_) * eh_), across_(axis(ew_, w)), down_(axis(eh_, h)) {
    for (int y = 0; y < eh_; ++y)
      for (int x = 0; x < ew_; ++x) big_[size_t(y) * ew_ + x] = src[size_t(y / k) * SRC_PITCH + size_t(x / k)];
  }
  // Output pixel (x, y): each byte as a real number, and whether every
  // enlarged pixel with a share in it is the same.
  void sample(int x, int y, double out[4], bool& flat) const {
    const Coord u = across_[size_t(x)], v = down_[size_t(y)];
    const struct { int dx, dy; double weight; } taps[] = {{0, 0, (1 - u.frac) * (1 - v.frac)},
                                                          {1, 0, u.frac * (1 - v.frac)},
                                                          {0, 1, (1 - u.frac) * v.frac},
                                                          {1, 1, u.frac * v.frac}};
    for (int c = 0; c < 4; ++c) out[c] = 0;
    flat = true;
    uint32_t first = 0;
    bool any = false;
    for (const auto& t : taps) {
      if (t.weight == 0) continue;
      const uint32_t p = at(u.first + t.dx, v.first + t.dy);
      if (any && p != first) flat = false;
      first = any ? first : p;
      any = true;
      for (int c = 0; c < 4; ++c) out[c] += t.weight * double(p >> (8 * c) & 0xFF);
    }
    if (flat)   // exactly, not as weights summing to 1 in floating point
      for (int c = 0; c < 4; ++c) out[c] = double(first >> (8 * c) & 0xFF);
  }

 private:
  struct Coord {
    int first;
    double frac;
  };
  int ew_, eh_;
  std::vector<uint32_t> big_;
  std::vector<Coord> across_, down_;

  static std::vector<Coord> axis(int enlarged, int out) {
    std::vector<Coord> c;
    for (int i = 0; i < out; ++i) {
      const double u = (i + 0.5) * enlarged / out - 0.5;
      c.push_back({int(std::floor(u)), u - std::floor(u)});
    }
    return c;
  }
  uint32_t at(int x, int y) const {   // clamped to the edge
    x = std::min(std::max(x, 0), ew_ - 1);
    y = std::min(std::max(y, 0), eh_ - 1);
    return big_[size_t(y) * ew_ + x];
  }
};

// Target sizes: whole factors with and without bars, the common screens, odd
// bars, a fit that rounds (750.75 high), and shrinking below 1x.
const struct Size { int w, h; bool whole; } SIZES[] = {
    {640, 480, true},   {1280, 960, true},  {2560, 1440, true}, {1280, 1024, true},
    {1920, 1080, false}, {3840, 2160, false}, {1366, 768, false}, {1365, 768, false},
    {1001, 1000, false}, {700, 700, false},   {320, 200, false},  {1279, 959, false},
};

TEST(SharpScaler, MatchesTheEnlargeThenFilterReferenceAtEverySize) {
  const std::vector<uint32_t> src = noise_picture();
  for (const Size& s : SIZES) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    SharpScaler scaler;   // the plain kernel gives the same bytes (next test)
    EXPECT_TRUE(scaler.prepare(LW, LH, s.w, s.h));
    const PictureRect r = scaler.rect();
    EXPECT_EQ(r, plat::fit_picture(s.w, s.h, LW, LH));
    const int k = plat::plan_scale(r, LW, LH).prescale;
    ASSERT_EQ(s.whole, r.w == LW * k && r.h == LH * k);
    Target t(s.w, s.h);
    scaler.scale(src.data(), SRC_PITCH, t.px.data(), t.pitch_bytes());

    const Reference ref(src, k, r.w, r.h);
    double worst = 0, bias = 0;
    int64_t blended = 0;
    int inexact_flat = 0, outside_written = 0;
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x) {
        const uint32_t got = t.at(x, y);
        if (!inside(r, x, y)) {
          outside_written += got != SENTINEL;
          continue;
        }
        double want[4];
        bool flat = false;
        ref.sample(x - r.x, y - r.y, want, flat);
        for (int c = 0; c < 4; ++c) {
          const double g = double(got >> (8 * c) & 0xFF);
          worst = std::max(worst, std::fabs(g - want[c]));
          if (!flat) bias += g - want[c], blended++;
          if (flat && g != want[c]) inexact_flat++;
        }
      }
    // Weights in 256ths (off by at most half of one 256th of a byte's
    // 255) and three roundings to whole bytes: never 2 away (1.65 seen).
    // Rounding halves up leans up a little (0.10 seen); truncating instead
    // would lean down by about half a step.
    EXPECT_LT(worst, 2.0);
    EXPECT_LT(std::fabs(blended ? bias / double(blended) : 0), 0.25);
    EXPECT_EQ(inexact_flat, 0) << "pixels made of one source pixel must be that pixel";
    EXPECT_EQ(outside_written, 0) << "the bars belong to the caller";
    if (s.whole) {
      int off = 0;
      for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x)
          off += t.at(r.x + x, r.y + y) != src[size_t(y / k) * SRC_PITCH + size_t(x / k)];
      EXPECT_EQ(off, 0) << "a whole factor is exact " << k << "x" << k << " blocks";
    }
    if (r.w >= LW && r.h >= LH) {
      // Enlarging, the clamped edges are the source's edge pixels exactly.
      EXPECT_EQ(t.at(r.x, r.y), src[0]);
      EXPECT_EQ(t.at(r.x + r.w - 1, r.y), src[LW - 1]);
      EXPECT_EQ(t.at(r.x, r.y + r.h - 1), src[size_t(LH - 1) * SRC_PITCH]);
      EXPECT_EQ(t.at(r.x + r.w - 1, r.y + r.h - 1), src[size_t(LH - 1) * SRC_PITCH + LW - 1]);
    }
  }
}

TEST(SharpScaler, SimdAndPlainKernelsGiveTheSameBytes) {
  const std::vector<uint32_t> src = noise_picture();
  for (const Size& s : SIZES) {
    SharpScaler best(SharpScaler::Kernel::best), plain(SharpScaler::Kernel::portable);
    best.prepare(LW, LH, s.w, s.h);
    plain.prepare(LW, LH, s.w, s.h);
    Target a(s.w, s.h), b(s.w, s.h);
    best.scale(src.data(), SRC_PITCH, a.px.data(), a.pitch_bytes());
    plain.scale(src.data(), SRC_PITCH, b.px.data(), b.pitch_bytes());
    EXPECT_TRUE(a.px == b.px) << s.w << "x" << s.h;
  }
}

// Frame to frame only the output rows made from changed source rows are
// written and listed; every other row would have come out the same.
TEST(SharpScaler, AfterTheFirstPictureOnlyRowsMadeFromChangedRowsAreWritten) {
  const std::vector<uint32_t> a = noise_picture();
  std::vector<uint32_t> b = a;
  for (int r : {0, 17, 100, 101, 102, 250, 478, 479}) b[size_t(r) * SRC_PITCH + size_t(r % LW)] ^= 0x00010000u;
  for (const Size& s : {Size{1920, 1080, false}, Size{1280, 960, true}, Size{1001, 1000, false},
                        Size{320, 200, false}}) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    SharpScaler scaler, whole;
    scaler.prepare(LW, LH, s.w, s.h);
    whole.prepare(LW, LH, s.w, s.h);
    const PictureRect r = scaler.rect();
    Target t(s.w, s.h), full_a(s.w, s.h), full_b(s.w, s.h);
    whole.scale(a.data(), SRC_PITCH, full_a.px.data(), full_a.pitch_bytes());
    whole.scale(b.data(), SRC_PITCH, full_b.px.data(), full_b.pitch_bytes());

    using Rows = SharpScaler::Rows;
    const std::vector<Rows> whole_picture{Rows{r.y, r.y + r.h}};
    EXPECT_EQ(scaler.scale_changes(a.data(), SRC_PITCH, t.px.data(), t.pitch_bytes()), whole_picture)
        << "the first picture is written whole";
    EXPECT_TRUE(t.px == full_a.px);

    std::fill(t.px.begin(), t.px.end(), SENTINEL);
    const std::vector<Rows> rows = scaler.scale_changes(b.data(), SRC_PITCH, t.px.data(), t.pitch_bytes());
    std::vector<bool> listed(size_t(s.h), false);
    int last_end = -1;
    for (const Rows& span : rows) {
      EXPECT_LT(last_end, span.first) << "spans in order, apart";
      EXPECT_LT(span.first, span.end);
      last_end = span.end;
      for (int y = span.first; y < span.end; ++y) listed[size_t(y)] = true;
    }
    int wrong = 0, missed = 0;
    for (int y = 0; y < s.h; ++y) {
      bool row_differs = false;
      for (int x = r.x; x < r.x + r.w; ++x) {
        row_differs |= full_a.at(x, y) != full_b.at(x, y);
        wrong += t.at(x, y) != (listed[size_t(y)] ? full_b.at(x, y) : SENTINEL);
      }
      missed += row_differs && !listed[size_t(y)];
    }
    EXPECT_GT(rows.size(), 0u);
    EXPECT_EQ(wrong, 0) << "listed rows hold the new picture, the others were not touched";
    EXPECT_EQ(missed, 0);

    EXPECT_TRUE(scaler.scale_changes(b.data(), SRC_PITCH, t.px.data(), t.pitch_bytes()).empty());
    scaler.forget();
    EXPECT_EQ(scaler.scale_changes(b.data(), SRC_PITCH, t.px.data(), t.pitch_bytes()), whole_picture);
  }
}

TEST(SharpScaler, BarsArePaintedOnlyOutsideThePictureAndOnlyOnAChange) {
  for (const Size& s : {Size{1920, 1080, false}, Size{1280, 1024, true}, Size{1365, 768, false}}) {
    SharpScaler scaler;
    ASSERT_TRUE(scaler.prepare(LW, LH, s.w, s.h));
    EXPECT_FALSE(scaler.prepare(LW, LH, s.w, s.h)) << "same size: nothing to repaint";
    Target t(s.w, s.h);
    scaler.paint_bars(t.px.data(), t.pitch_bytes());
    const PictureRect r = scaler.rect();
    int wrong = 0;
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x) wrong += t.at(x, y) != (inside(r, x, y) ? SENTINEL : 0u);
    for (int y = 0; y < s.h; ++y)   // the pitch's padding is not ours either
      for (int x = s.w; x < t.pitch_px; ++x) wrong += t.at(x, y) != SENTINEL;
    EXPECT_EQ(wrong, 0) << s.w << "x" << s.h;
    EXPECT_TRUE(scaler.prepare(LW, LH, s.w - 1, s.h));
  }
}

}  // namespace
