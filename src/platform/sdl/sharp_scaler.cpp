// The CPU's sharp scaler: tap tables per axis, then per frame one pass across
// each source row and one pass down the picture.
#include "platform/sdl/sharp_scaler.h"

#include <algorithm>
#include <cstring>

#include "platform/lanes/lanes.h"

namespace plat {
namespace {

int64_t floor_div(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// One pixel's four bytes blended, wa + wb = 256, rounded half up; two bytes
// at a time in 16-bit lanes, which cannot overflow (255 * 256 + 128 < 65536).
inline uint32_t blend(uint32_t p, uint32_t q, uint32_t wa, uint32_t wb) {
  const uint32_t even = ((p & 0x00FF00FFu) * wa + (q & 0x00FF00FFu) * wb + 0x00800080u) >> 8 & 0x00FF00FFu;
  const uint32_t odd = (((p >> 8) & 0x00FF00FFu) * wa + ((q >> 8) & 0x00FF00FFu) * wb + 0x00800080u) & 0xFF00FF00u;
  return even | odd;
}

void across_plain(const uint32_t* src, const SharpScaler::Tap* cols, int n, uint32_t* out) {
  for (int i = 0; i < n; ++i) {
    const SharpScaler::Tap t = cols[i];
    out[i] = t.wb == 0 ? src[t.a] : blend(src[t.a], src[t.a + 1], t.wa, t.wb);
  }
}

void down_plain(const uint32_t* a, const uint32_t* b, int n, uint32_t wa, uint32_t wb, uint32_t* out) {
  for (int i = 0; i < n; ++i) out[i] = blend(a[i], b[i], wa, wb);
}

// Four columns at a time. Each column's pixel pair (a, a + 1) comes in one
// 8-byte load; the pairs are sorted into the four a pixels and the four
// a + 1 pixels, whose even and odd bytes are blended in 16-bit lanes by the
// columns' weights (each in both lanes of its pixel), as blend() does.
using lanes::u16x8;
using lanes::u32x4;

inline u32x4 blend4(u32x4 p, u32x4 q, u16x8 wa, u16x8 wb) {
  const u16x8 even = (lanes::even_bytes(p) * wa + lanes::even_bytes(q) * wb + 128) >> 8;
  // The odd bytes' results are the high bytes of their lanes already.
  const u16x8 odd = (lanes::odd_bytes(p) * wa + lanes::odd_bytes(q) * wb + 128) & 0xFF00;
  return u32x4(even | odd);
}

inline uint64_t pair_at(const uint32_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

void across_lanes(const uint32_t* src, const SharpScaler::Tap* cols, const uint32_t* wa, const uint32_t* wb, int n,
                  uint32_t* out) {
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const u32x4 lo = u32x4(lanes::u64x2{pair_at(src + cols[i].a), pair_at(src + cols[i + 1].a)});
    const u32x4 hi = u32x4(lanes::u64x2{pair_at(src + cols[i + 2].a), pair_at(src + cols[i + 3].a)});
    const u32x4 p = __builtin_shufflevector(lo, hi, 0, 2, 4, 6), q = __builtin_shufflevector(lo, hi, 1, 3, 5, 7);
    lanes::store(out + i, blend4(p, q, u16x8(lanes::load(wa + i)), u16x8(lanes::load(wb + i))));
  }
  across_plain(src, cols + i, n - i, out + i);
}

void down_lanes(const uint32_t* a, const uint32_t* b, int n, uint32_t wa, uint32_t wb, uint32_t* out) {
  const u16x8 va = u16x8(lanes::splat(wa | wa << 16)), vb = u16x8(lanes::splat(wb | wb << 16));
  int i = 0;
  for (; i + 4 <= n; i += 4) lanes::store(out + i, blend4(lanes::load(a + i), lanes::load(b + i), va, vb));
  down_plain(a + i, b + i, n - i, wa, wb, out + i);
}

}  // namespace

// Output pixel i's centre, in the enlarged picture's pixels, is
// u = (i + 1/2) * enlarged / out - 1/2 (exact as a fraction over 2 * out);
// linear filtering blends enlarged pixels floor(u) and floor(u) + 1, each
// clamped to the edge, by u's fraction. Both are copies of source pixels, so
// the blend is of source pixels a and a + 1, or of one pixel with itself.
std::vector<SharpScaler::Tap> SharpScaler::axis_taps(int src, int factor, int out) {
  std::vector<Tap> taps(size_t(std::max(out, 0)));
  if (src <= 0 || factor <= 0 || out <= 0) return taps;
  const int64_t enlarged = int64_t(src) * factor, den = 2 * int64_t(out);
  auto copy = [src](int64_t l) {
    // The last pixel as the far end of a pair, so that a + 1 always exists.
    if (l == src - 1 && src >= 2) return Tap{src - 2, 0, 256};
    return Tap{int32_t(l), 256, 0};
  };
  for (int i = 0; i < out; ++i) {
    const int64_t num = (2 * int64_t(i) + 1) * enlarged - out;
    const int64_t q = floor_div(num, den), rem = num - q * den;
    int64_t w = (rem * 256 + out) / den;   // the fraction in 256ths, rounded half up
    int64_t e0 = std::clamp<int64_t>(q, 0, enlarged - 1);
    const int64_t e1 = std::clamp<int64_t>(q + 1, 0, enlarged - 1);
    if (w == 256) e0 = e1, w = 0;
    const int64_t l0 = e0 / factor, l1 = e1 / factor;
    taps[size_t(i)] = (w == 0 || l0 == l1) ? copy(l0) : Tap{int32_t(l0), uint16_t(256 - w), uint16_t(w)};
  }
  return taps;
}

bool SharpScaler::prepare(int src_w, int src_h, int target_w, int target_h) {
  if (src_w == src_w_ && src_h == src_h_ && target_w == target_w_ && target_h == target_h_) return false;
  forget();
  src_w_ = src_w, src_h_ = src_h, target_w_ = target_w, target_h_ = target_h;
  rect_ = fit_picture(target_w, target_h, src_w, src_h);
  const ScalePlan plan = plan_scale(rect_, src_w, src_h);
  cols_ = axis_taps(src_w, plan.prescale, rect_.w);
  rows_ = axis_taps(src_h, plan.prescale, rect_.h);
  col_wa_.resize(cols_.size());
  col_wb_.resize(cols_.size());
  for (size_t i = 0; i < cols_.size(); ++i) {
    col_wa_[i] = uint32_t(cols_[i].wa) * 0x10001u;
    col_wb_[i] = uint32_t(cols_[i].wb) * 0x10001u;
  }
  for (std::vector<uint32_t>& row : scaled_) row.assign(size_t(std::max(rect_.w, 0)), 0);
  return true;
}

bool SharpScaler::simd() const {
  return kernel_ == Kernel::best && src_w_ >= 2;   // each column loads a and a + 1
}

void SharpScaler::paint_bars(uint32_t* target, int pitch) const {
  auto row = [&](int y) { return reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(target) + int64_t(y) * pitch); };
  const PictureRect& r = rect_;
  if (r.w <= 0 || r.h <= 0) {
    for (int y = 0; y < target_h_; ++y) std::memset(row(y), 0, size_t(target_w_) * 4);
    return;
  }
  for (int y = 0; y < r.y; ++y) std::memset(row(y), 0, size_t(target_w_) * 4);
  for (int y = r.y; y < r.y + r.h; ++y) {
    std::memset(row(y), 0, size_t(r.x) * 4);
    std::memset(row(y) + r.x + r.w, 0, size_t(target_w_ - r.x - r.w) * 4);
  }
  for (int y = r.y + r.h; y < target_h_; ++y) std::memset(row(y), 0, size_t(target_w_) * 4);
}

const uint32_t* SharpScaler::scaled_row(const uint32_t* src, int src_pitch, int r) {
  const int slot = r & 1;
  uint32_t* out = scaled_[slot].data();
  if (scaled_row_[slot] == r) return out;
  scaled_row_[slot] = r;
  const uint32_t* line = src + int64_t(r) * src_pitch;
  if (simd()) {
    across_lanes(line, cols_.data(), col_wa_.data(), col_wb_.data(), rect_.w, out);
    return out;
  }
  across_plain(line, cols_.data(), rect_.w, out);
  return out;
}

void SharpScaler::write_row(const uint32_t* src, int src_pitch, int y, uint32_t* out) {
  const Tap t = rows_[size_t(y)];
  if (t.wb == 0 || t.wa == 0) {
    std::memcpy(out, scaled_row(src, src_pitch, t.wb == 0 ? t.a : t.a + 1), size_t(rect_.w) * 4);
    return;
  }
  const uint32_t* a = scaled_row(src, src_pitch, t.a);
  const uint32_t* b = scaled_row(src, src_pitch, t.a + 1);
  if (simd()) {
    down_lanes(a, b, rect_.w, t.wa, t.wb, out);
    return;
  }
  down_plain(a, b, rect_.w, t.wa, t.wb, out);
}

void SharpScaler::scale(const uint32_t* src, int src_pitch, uint32_t* target, int pitch) {
  forget();
  if (rect_.w <= 0 || rect_.h <= 0) return;
  scaled_row_[0] = scaled_row_[1] = -1;   // a new picture
  char* line = reinterpret_cast<char*>(target) + int64_t(rect_.y) * pitch + int64_t(rect_.x) * 4;
  for (int y = 0; y < rect_.h; ++y, line += pitch) write_row(src, src_pitch, y, reinterpret_cast<uint32_t*>(line));
}

void SharpScaler::forget() { previous_.clear(); }

const std::vector<SharpScaler::Rows>& SharpScaler::scale_changes(const uint32_t* src, int src_pitch,
                                                                 uint32_t* target, int pitch) {
  written_.clear();
  if (rect_.w <= 0 || rect_.h <= 0) return written_;
  // Which source rows differ from the last picture (all, the first time).
  const bool all = previous_.empty();
  if (all) previous_.resize(size_t(src_w_) * size_t(src_h_));
  changed_.assign(size_t(src_h_), 0);
  const size_t row_bytes = size_t(src_w_) * 4;
  for (int r = 0; r < src_h_; ++r) {
    const uint32_t* line = src + int64_t(r) * src_pitch;
    uint32_t* kept = previous_.data() + size_t(r) * size_t(src_w_);
    if (all || std::memcmp(line, kept, row_bytes) != 0) {
      changed_[size_t(r)] = 1;
      std::memcpy(kept, line, row_bytes);
    }
  }
  // Each output row is written when a source row it is made from changed.
  scaled_row_[0] = scaled_row_[1] = -1;
  char* line = reinterpret_cast<char*>(target) + int64_t(rect_.y) * pitch + int64_t(rect_.x) * 4;
  for (int y = 0; y < rect_.h; ++y, line += pitch) {
    const Tap t = rows_[size_t(y)];
    const bool dirty = (t.wa != 0 && changed_[size_t(t.a)]) || (t.wb != 0 && changed_[size_t(t.a) + 1]);
    if (!dirty) continue;
    write_row(src, src_pitch, y, reinterpret_cast<uint32_t*>(line));
    const int ty = rect_.y + y;
    if (!written_.empty() && written_.back().end == ty)
      written_.back().end = ty + 1;
    else
      written_.push_back({ty, ty + 1});
  }
  return written_;
}

}  // namespace plat
