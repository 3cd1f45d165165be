// Placements: where a frame lands on the pixel grid, as exact integer steppers.
// Drawing and collision both walk rows with a RowWalker, so a pixel is drawn
// exactly when it is also counted for collision. A row's span edges follow
// from the previous row's by exact integer division steps (no division per
// row). Collision lives here too: two placed frames collide exactly when some
// screen pixel would be drawn by an opaque texel of each.
#include <algorithm>
#include <cmath>

#include "platform/render/internal.h"
#include "platform/render/pixel_math.h"

namespace gfx {

namespace {

constexpr double ONE = 4294967296.0;  // 1.0 in 32.32
constexpr double MAX_POS = 65536.0;   // positions and handles beyond this place nothing
constexpr double MIN_SCALE = 1.0 / 1024, MAX_SCALE = 4096.0;

int64_t floor_div(int64_t a, int64_t b) {  // b > 0
  const int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

// Narrows [kmin, kmax] to the k with 0 <= base + k * d < lim.
void constrain(int64_t base, int64_t d, int64_t lim, int64_t& kmin, int64_t& kmax) {
  if (d > 0) {
    kmin = std::max(kmin, -floor_div(base, d));  // ceil(-base / d)
    kmax = std::min(kmax, floor_div(lim - 1 - base, d));
  } else if (d < 0) {
    kmin = std::max(kmin, -floor_div(lim - 1 - base, -d));
    kmax = std::min(kmax, floor_div(base, -d));
  } else if (base < 0 || base >= lim) {
    kmax = kmin - 1;
  }
}

int64_t fixed(double v) { return std::llround(v * ONE); }

}  // namespace

Placement place(const Box& box, const Transform& t) {
  const double w = box.w, h = box.h, hx = box.hx, hy = box.hy;
  const double x = t.x, y = t.y, rotation = t.rotation, sx = t.sx, sy = t.sy;
  Placement p;
  for (double v : {w, h, hx, hy, x, y, rotation, sx, sy})
    if (!std::isfinite(v)) return p;
  if (!(w > 0 && h > 0) || w > MAX_IMAGE_SIDE || h > MAX_IMAGE_SIDE) return p;
  if (std::fabs(x) > MAX_POS || std::fabs(y) > MAX_POS || std::fabs(hx) > MAX_POS || std::fabs(hy) > MAX_POS)
    return p;
  const double asx = std::fabs(sx), asy = std::fabs(sy);
  if (asx < MIN_SCALE || asy < MIN_SCALE || asx > MAX_SCALE || asy > MAX_SCALE) return p;

  // Consecutive draws mostly share one rotation.
  static double last_rotation = 0, last_s = 0, last_c = 1;
  if (rotation != last_rotation) {
    sin_cos_degrees(rotation, last_s, last_c);
    last_rotation = rotation;
  }
  const double s = last_s, c = last_c;

  p.rx = int(std::floor(x));
  p.ry = int(std::floor(y));
  const double dx = p.rx + 0.5 - x, dy = p.ry + 0.5 - y;
  p.u0 = fixed(hx + (product(c, dx) + product(s, dy)) / sx);
  p.v0 = fixed(hy + (product(c, dy) - product(s, dx)) / sy);
  p.dux = fixed(c / sx);
  p.duy = fixed(s / sx);
  p.dvx = fixed(-s / sy);
  p.dvy = fixed(c / sy);
  p.W = fixed(w);
  p.H = fixed(h);
  p.one_to_one = p.dux == int64_t(1) << 32 && p.duy == 0 && p.dvx == 0 && p.dvy == int64_t(1) << 32;

  // Screen box of the frame's corners, one pixel wider each way; the spans
  // decide exactly which pixels inside it are covered.
  double minx = 1e300, maxx = -1e300, miny = 1e300, maxy = -1e300;
  for (int i = 0; i < 4; ++i) {
    const double u = ((i & 1) ? w : 0) - hx, v = ((i & 2) ? h : 0) - hy;
    const double X = x + c * sx * u - s * sy * v, Y = y + s * sx * u + c * sy * v;
    minx = std::min(minx, X);
    maxx = std::max(maxx, X);
    miny = std::min(miny, Y);
    maxy = std::max(maxy, Y);
  }
  p.x0 = int(std::floor(minx)) - 1;
  p.x1 = int(std::ceil(maxx)) + 2;
  p.y0 = int(std::floor(miny)) - 1;
  p.y1 = int(std::ceil(maxy)) + 2;

  if (p.one_to_one) {
    // Every row has the same span: work the exact rectangle out once.
    int64_t kmin = p.x0 - p.rx, kmax = p.x1 - 1 - p.rx;
    constrain(p.u0, p.dux, p.W, kmin, kmax);
    int64_t jmin = p.y0 - p.ry, jmax = p.y1 - 1 - p.ry;
    constrain(p.v0, p.dvy, p.H, jmin, jmax);
    if (kmin > kmax || jmin > jmax) return p;
    p.x0 = int(kmin + p.rx);
    p.x1 = int(kmax + 1 + p.rx);
    p.y0 = int(jmin + p.ry);
    p.y1 = int(jmax + 1 + p.ry);
  }
  p.empty = false;
  return p;
}

void FloorStep::start(int64_t n, int64_t step, int64_t d) {
  D = d;
  q = floor_div(n, d);
  r = n - q * d;
  sq = floor_div(step, d);
  sr = step - sq * d;
}

// One bound of a row's k range from 0 <= base + k * d < lim, base = b0 + j * db:
// a lower bound ceil(..) = floor(.. + |d| - 1) and an upper bound floor(..).
static void bounds(int64_t b0, int64_t db, int64_t d, int64_t lim, int64_t j, FloorStep& lo, FloorStep& hi) {
  if (d > 0) {
    lo.start(-b0 + d - 1 - j * db, -db, d);  // ceil(-base / d)
    hi.start(lim - 1 - b0 - j * db, -db, d); // floor((lim - 1 - base) / d)
  } else {
    lo.start(b0 - lim - d + j * db, db, -d); // ceil((base - lim + 1) / -d)
    hi.start(b0 + j * db, db, -d);           // floor(base / -d)
  }
}

RowWalker::RowWalker(const Placement& pl, int first_row) : p(pl), py(first_row) {
  const int64_t j = int64_t(first_row) - p.ry;
  Ur = p.u0 + j * p.duy;
  Vr = p.v0 + j * p.dvy;
  if (p.one_to_one) return;
  if (p.dux) bounds(p.u0, p.duy, p.dux, p.W, j, ulo, uhi);
  if (p.dvx) bounds(p.v0, p.dvy, p.dvx, p.H, j, vlo, vhi);
}

bool RowWalker::next(int lo, int hi, int* l, int* r, int64_t* U, int64_t* V) {
  const int row = py++;
  const int64_t ur = Ur, vr = Vr;
  Ur += p.duy;
  Vr += p.dvy;
  int64_t kmin = int64_t(std::max(lo, p.x0)) - p.rx, kmax = int64_t(std::min(hi, p.x1)) - 1 - p.rx;
  bool ok = !p.empty && row >= p.y0 && row < p.y1;
  if (!p.one_to_one) {
    if (p.dux) {
      kmin = std::max(kmin, ulo.q);
      kmax = std::min(kmax, uhi.q);
      ulo.next();
      uhi.next();
    } else {
      ok = ok && ur >= 0 && ur < p.W;
    }
    if (p.dvx) {
      kmin = std::max(kmin, vlo.q);
      kmax = std::min(kmax, vhi.q);
      vlo.next();
      vhi.next();
    } else {
      ok = ok && vr >= 0 && vr < p.H;
    }
  }
  if (!ok || kmin > kmax) return false;
  *l = int(kmin + p.rx);
  *r = int(kmax + 1 + p.rx);
  *U = ur + kmin * p.dux;
  *V = vr + kmin * p.dvx;
  return true;
}

bool placed_frames_collide(const Image& a, int aframe, const Placement& pa,
                           const Image& b, int bframe, const Placement& pb) {
  if (pa.empty || pb.empty) return false;
  const int lo = std::max({pa.x0, pb.x0, 0}), hi = std::min({pa.x1, pb.x1, SCREEN_W});
  const int top = std::max({pa.y0, pb.y0, 0}), bottom = std::min({pa.y1, pb.y1, SCREEN_H});
  const uint32_t* ta = a.frame_pixels(aframe);
  const uint32_t* tb = b.frame_pixels(bframe);
  RowWalker rows_a(pa, top), rows_b(pb, top);
  for (int py = top; py < bottom; ++py) {
    int la, ra, lb, rb;
    int64_t Ua, Va, Ub, Vb;
    const bool in_a = rows_a.next(lo, hi, &la, &ra, &Ua, &Va);  // both walkers step every row
    const bool in_b = rows_b.next(lo, hi, &lb, &rb, &Ub, &Vb);
    if (!in_a || !in_b) continue;
    const int l = std::max(la, lb), r = std::min(ra, rb);
    if (l >= r) continue;
    Ua += (l - la) * pa.dux;
    Va += (l - la) * pa.dvx;
    Ub += (l - lb) * pb.dux;
    Vb += (l - lb) * pb.dvx;
    for (int px = l; px < r; ++px) {
      const uint32_t A = ta[(Va >> 32) * a.width + (Ua >> 32)], B = tb[(Vb >> 32) * b.width + (Ub >> 32)];
      if ((A & B) >> 31) return true;  // both alphas >= 128
      Ua += pa.dux;
      Va += pa.dvx;
      Ub += pb.dux;
      Vb += pb.dvx;
    }
  }
  return false;
}

}  // namespace gfx
