// The rasteriser: placed frames, rectangles and lines into the back buffer,
// and grabbing a rectangle of it back into an image. A placed frame's covered
// rows are walked once: one-to-one draws copy texel runs at an integer
// offset; others step through the frame in fixed point. Texels are prepared
// for the colour and alpha (or taken ready-made from what the renderer keeps
// per image) and handed to the blend mode's span kernel. Arguments were
// checked by the public calls.
#include <algorithm>
#include <cmath>

#include "platform/lanes/lanes.h"
#include "platform/render/internal.h"
#include "platform/render/pixel_math.h"

namespace gfx {

namespace {

alignas(16) uint32_t g_row[SCREEN_W];    // one row of gathered or prepared texels
alignas(16) uint32_t g_fill[SCREEN_W];   // a constant source for rectangles and lines

bool uses_runs(int blend) { return blend == BLEND_MASK || blend == BLEND_ALPHA || blend == BLEND_ADD; }

// Filtered frames are sampled between the four nearest texel centres with
// weights in 1/256 steps, edges clamped. (U, V) is the pixel centre in 32.32.
inline uint32_t bilinear(const uint32_t* px, int w, int h, int64_t U, int64_t V) {
  const int64_t Us = U - (int64_t(1) << 31), Vs = V - (int64_t(1) << 31);
  int i0 = int(Us >> 32), j0 = int(Vs >> 32);
  const uint32_t fu = uint32_t(Us >> 24) & 255, fv = uint32_t(Vs >> 24) & 255;
  int i1 = std::min(i0 + 1, w - 1), j1 = std::min(j0 + 1, h - 1);
  i0 = std::max(i0, 0);
  j0 = std::max(j0, 0);
  const uint32_t t00 = px[j0 * w + i0], t10 = px[j0 * w + i1], t01 = px[j1 * w + i0], t11 = px[j1 * w + i1];
  uint32_t out = 0;
  for (int sh = 0; sh < 32; sh += 8) {
    const uint32_t top = ((t00 >> sh) & 255) * (256 - fu) + ((t10 >> sh) & 255) * fu;
    const uint32_t bot = ((t01 >> sh) & 255) * (256 - fu) + ((t11 >> sh) & 255) * fu;
    out |= ((top * (256 - fv) + bot * fv + 32768) >> 16) << sh;
  }
  return out;
}

// A filtered draw whose pixel centres all fall on texel centres samples
// exactly the nearest texels.
bool on_texel_centres(const Placement& p) {
  if (!p.one_to_one) return false;
  const uint32_t fu = uint32_t(p.u0), fv = uint32_t(p.v0);
  return fu - 0x80000000u < 0x01000000u && fv - 0x80000000u < 0x01000000u;
}

// The two draw paths are inlined into draw_placed_frame: as calls of their own
// they cost the heaviest frame a few tenths of a percent more instructions.
[[gnu::always_inline]] inline void draw_one_to_one(const Image& img, int frame, const Placement& p, const Tint& t, SpanKernel kernel, int blend) {
  const int cl = std::max(p.x0, 0), cr = std::min(p.x1, SCREEN_W);
  const int rt = std::max(p.y0, 0), rb = std::min(p.y1, SCREEN_H);
  if (cl >= cr || rt >= rb) return;
  const uint32_t* raw = img.frame_pixels(frame);
  const uint32_t* src = tinted_frame(img, frame, t);
  const int w = img.width;
  const int tu0 = int(p.u0 >> 32) + (cl - p.rx), tu1 = tu0 + (cr - cl);
  const int tv0 = int(p.v0 >> 32) - p.ry;
  uint32_t* bb = back_buffer();

  auto piece = [&](uint32_t* dst, size_t texel, int n) {
    if (src) {
      kernel(dst, src + texel, n);
    } else {
      prepare(t, raw + texel, g_row, n);
      kernel(dst, g_row, n);
    }
  };

  if (uses_runs(blend)) {
    const FrameRuns& fr = frame_runs(img, frame);
    for (int py = rt; py < rb; ++py) {
      const int tv = tv0 + py;
      uint32_t* dst = bb + py * SCREEN_W + cl;  // pixel of texel column tu0
      const Run* run = fr.runs.data() + fr.row_first[size_t(tv)];
      const Run* end = fr.runs.data() + fr.row_first[size_t(tv) + 1];
      for (; run != end; ++run) {
        const int s = std::max<int>(run->start, tu0), e = std::min<int>(run->end, tu1);
        if (s < e) piece(dst + (s - tu0), size_t(tv) * w + s, e - s);
      }
    }
  } else {
    for (int py = rt; py < rb; ++py) {
      const int tv = tv0 + py;
      piece(bb + py * SCREEN_W + cl, size_t(tv) * w + tu0, cr - cl);
    }
  }
}

[[gnu::always_inline]] inline void draw_stepped(const Image& img, int frame, const Placement& p, const Tint& t, SpanKernel kernel, int blend, bool filtered) {
  const int rt = std::max(p.y0, 0), rb = std::min(p.y1, SCREEN_H);
  const int w = img.width, h = img.height;
  const uint32_t* raw = img.frame_pixels(frame);
  const uint32_t* src = filtered ? nullptr : tinted_frame(img, frame, t);
  const bool prep = src == nullptr && !t.leaves_texels();
  if (!src) src = raw;
  uint32_t* bb = back_buffer();
  const SteppedKernel stepped = stepped_kernel(blend);
  RowWalker rows(p, rt);
  for (int py = rt; py < rb; ++py) {
    int l, r;
    int64_t U, V;
    if (!rows.next(0, SCREEN_W, &l, &r, &U, &V)) continue;
    const int n = r - l;
    if (!filtered && !prep) {
      // Texels ready as they are: fetched by the kernel itself.
      stepped(bb + py * SCREEN_W + l, src, w, U, V, p.dux, p.dvx, n);
      continue;
    }
    if (filtered) {
      for (int i = 0; i < n; ++i, U += p.dux, V += p.dvx) g_row[i] = bilinear(src, w, h, U, V);
    } else {
      for (int i = 0; i < n; ++i, U += p.dux, V += p.dvx) g_row[i] = src[(V >> 32) * w + (U >> 32)];
    }
    if (prep) prepare(t, g_row, g_row, n);
    kernel(bb + py * SCREEN_W + l, g_row, n);
  }
}

// Fills pixels [l, r) of row py with the prepared constant in g_fill. A solid
// fill (the scanlines) is a plain store of its colour, reading nothing.
inline void fill_span(SpanKernel kernel, int blend, int py, int l, int r) {
  uint32_t* dst = back_buffer() + py * SCREEN_W + l;
  if (blend == BLEND_SOLID)
    lanes::fill(dst, g_fill[0] & 0x00FFFFFFu, r - l);
  else
    kernel(dst, g_fill, r - l);
}

void prepare_fill(const Tint& t) {
  static bool filled = false;
  const uint32_t white = 0xFFFFFFFFu;
  uint32_t c;
  prepare(t, &white, &c, 1);
  if (!filled || g_fill[0] != c) std::fill(g_fill, g_fill + SCREEN_W, c);
  filled = true;
}

}  // namespace

void draw_placed_frame(const Image& img, int frame, const Placement& p) {
  if (p.empty) return;
  const int blend = g_state.blend;
  const Tint t = current_tint();
  const SpanKernel kernel = span_kernel(blend);
  const bool filtered = (img.flags & IMG_FILTERED) != 0;
  if (p.one_to_one && (!filtered || on_texel_centres(p)))
    draw_one_to_one(img, frame, p, t, kernel, blend);
  else
    draw_stepped(img, frame, p, t, kernel, blend, filtered);
}

void fill_placement(const Placement& p) {
  if (p.empty) return;
  const SpanKernel kernel = span_kernel(g_state.blend);
  prepare_fill(current_tint());
  const int rt = std::max(p.y0, 0), rb = std::min(p.y1, SCREEN_H);
  RowWalker rows(p, rt);
  for (int py = rt; py < rb; ++py) {
    int l, r;
    int64_t U, V;
    if (rows.next(0, SCREEN_W, &l, &r, &U, &V)) fill_span(kernel, g_state.blend, py, l, r);
  }
}

// The line is turned and scaled about its first point, like an image with
// its handle there.
void draw_line_pixels(const Transform& t, double x2, double y2) {
  const double x1 = t.x, y1 = t.y;
  double ex = x2, ey = y2;
  if (t.rotation != 0.0 || t.sx != 1.0 || t.sy != 1.0) {
    double s, c;
    sin_cos_degrees(t.rotation, s, c);
    const double dx = (x2 - x1) * t.sx, dy = (y2 - y1) * t.sy;
    ex = x1 + product(c, dx) - product(s, dy);
    ey = y1 + product(s, dx) + product(c, dy);
  }
  constexpr double LIMIT = 65536.0;
  for (double v : {x1, y1, ex, ey})
    if (!(std::fabs(v) <= LIMIT)) return;
  int ax = int(std::floor(x1)), ay = int(std::floor(y1));
  const int bx = int(std::floor(ex)), by = int(std::floor(ey));
  const SpanKernel kernel = span_kernel(g_state.blend);
  prepare_fill(current_tint());
  if (ay == by) {
    if (ay < 0 || ay >= SCREEN_H) return;
    const int l = std::max(std::min(ax, bx), 0), r = std::min(std::max(ax, bx) + 1, SCREEN_W);
    if (l < r) fill_span(kernel, g_state.blend, ay, l, r);
    return;
  }
  // Bresenham, every step one pixel.
  const int dx = std::abs(bx - ax), dy = -std::abs(by - ay);
  const int stx = ax < bx ? 1 : -1, sty = ay < by ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    if (ax >= 0 && ax < SCREEN_W && ay >= 0 && ay < SCREEN_H) fill_span(kernel, g_state.blend, ay, ax, ax + 1);
    if (ax == bx && ay == by) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      ax += stx;
    }
    if (e2 <= dx) {
      err += dx;
      ay += sty;
    }
  }
}

// Grabbed texels are opaque; parts outside the screen read as black.
void grab_into(Image& img, int frame, int x, int y) {
  const uint32_t* bb = back_buffer();
  const int w = img.width, h = img.height;
  // Columns of the frame that lie on the screen: [c0, c1).
  const int64_t c0 = std::clamp<int64_t>(-int64_t(x), 0, w);
  const int64_t c1 = std::clamp<int64_t>(int64_t(SCREEN_W) - x, c0, w);
  img.edit_frame(frame, [&](uint32_t* out) {
    for (int ty = 0; ty < h; ++ty) {
      uint32_t* row = out + size_t(ty) * w;
      const int64_t sy = int64_t(y) + ty;
      if (sy < 0 || sy >= SCREEN_H || c0 == c1) {
        std::fill(row, row + w, 0xFF000000u);
        continue;
      }
      std::fill(row, row + c0, 0xFF000000u);
      const int64_t first = sy * SCREEN_W + x;  // buffer index of frame column 0
      for (int64_t tx = c0; tx < c1; ++tx) row[tx] = bb[first + tx] | 0xFF000000u;
      std::fill(row + c1, row + w, 0xFF000000u);
    }
  });
}

}  // namespace gfx
