// The inner loops: one span kernel per blend mode over prepared source texels,
// and the preparation of texels for a colour and alpha. Four pixels at a time
// in the portable vectors of platform/lanes (SSE2, NEON or SIMD128 as the
// target has), the same integer maths as mul255/div255; the plain kernels
// below are the pixel-at-a-time statement of the same results.
#include "platform/lanes/lanes.h"
#include "platform/render/internal.h"
#include "platform/render/pixel_math.h"

namespace gfx {

namespace {

using lanes::u16x8;
using lanes::u32x4;

inline uint32_t rgb_of(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }

const u32x4 k_rgb = lanes::splat(0x00FFFFFFu);

// Runs op(dst, src) over a span four pixels at a time.
template <class Op>
inline void run(uint32_t* d, const uint32_t* s, int n) {
  const Op op;
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    lanes::store(d + i, op(lanes::load(d + i), lanes::load(s + i)));
    lanes::store(d + i + 4, op(lanes::load(d + i + 4), lanes::load(s + i + 4)));
  }
  if (i + 4 <= n) {
    lanes::store(d + i, op(lanes::load(d + i), lanes::load(s + i)));
    i += 4;
  }
  if (i < n) lanes::store_part(d + i, op(lanes::load_part(d + i, n - i), lanes::load_part(s + i, n - i)), n - i);
}

// The same with the source texels fetched along a stepped row: texel
// (V >> 32, U >> 32) of a frame w texels wide, (U, V) moving by (dU, dV) a
// pixel. Fetched straight into the vector rather than through a row buffer;
// an unturned row (dV = 0) reads one texel row.
template <class Op>
inline void run_stepped(uint32_t* d, const uint32_t* t, int w, int64_t U, int64_t V, int64_t dU, int64_t dV,
                        int n) {
  const Op op;
  int i = 0;
  if (dV == 0) {
    const uint32_t* row = t + (V >> 32) * w;
    for (; i + 4 <= n; i += 4, U += 4 * dU) {
      const u32x4 sv = {row[U >> 32], row[(U + dU) >> 32], row[(U + 2 * dU) >> 32], row[(U + 3 * dU) >> 32]};
      lanes::store(d + i, op(lanes::load(d + i), sv));
    }
  } else {
    auto at = [t, w](int64_t u, int64_t v) { return t[(v >> 32) * w + (u >> 32)]; };
    for (; i + 4 <= n; i += 4, U += 4 * dU, V += 4 * dV) {
      const u32x4 sv = {at(U, V), at(U + dU, V + dV), at(U + 2 * dU, V + 2 * dV), at(U + 3 * dU, V + 3 * dV)};
      lanes::store(d + i, op(lanes::load(d + i), sv));
    }
  }
  if (i < n) {
    // The last 1..3 texels through a small buffer, as load_part reads them.
    uint32_t last[3];
    for (int k = 0; k < n - i; ++k, U += dU, V += dV) last[k] = t[(V >> 32) * w + (U >> 32)];
    lanes::store_part(d + i, op(lanes::load_part(d + i, n - i), lanes::load_part(last, n - i)), n - i);
  }
}

// --- the blend modes, four pixels at a time ---
struct Mask {
  u32x4 operator()(u32x4 dv, u32x4 sv) const {
    const u32x4 on = lanes::top_bit_mask(sv);  // texel alpha >= 128
    return (on & sv & k_rgb) | (~on & dv);
  }
};

struct Solid {
  u32x4 operator()(u32x4, u32x4 sv) const { return sv & k_rgb; }
};

struct Alpha {
  u32x4 operator()(u32x4 dv, u32x4 sv) const {
    const u16x8 a = lanes::both_halves(sv >> 24), ia = 255 - a;
    const u16x8 even = lanes::div255(lanes::even_bytes(sv) * a + lanes::even_bytes(dv) * ia);
    const u16x8 odd = lanes::div255(lanes::odd_bytes(sv) * a + lanes::odd_bytes(dv) * ia);
    return lanes::join_bytes(even, odd) & k_rgb;
  }
};

struct Add {
  u32x4 operator()(u32x4 dv, u32x4 sv) const { return lanes::add_saturated(dv, sv); }
};

struct Multiply {
  u32x4 operator()(u32x4 dv, u32x4 sv) const {
    const u16x8 even = lanes::mul255(lanes::even_bytes(sv), lanes::even_bytes(dv));
    const u16x8 odd = lanes::mul255(lanes::odd_bytes(sv), lanes::odd_bytes(dv));
    return lanes::join_bytes(even, odd) & k_rgb;
  }
};

template <class Op>
void k_span(uint32_t* d, const uint32_t* s, int n) {
  run<Op>(d, s, n);
}

template <class Op>
void k_stepped(uint32_t* d, const uint32_t* t, int w, int64_t U, int64_t V, int64_t dU, int64_t dV, int n) {
  run_stepped<Op>(d, t, w, U, V, dU, dV, n);
}

// --- the plain kernels: one pixel at a time ---
inline uint32_t channel(uint32_t px, int shift) { return (px >> shift) & 255; }

void p_mask(uint32_t* d, const uint32_t* s, int n) {
  for (int i = 0; i < n; ++i)
    if ((s[i] >> 24) >= 128) d[i] = s[i] & 0x00FFFFFFu;
}

void p_solid(uint32_t* d, const uint32_t* s, int n) {
  for (int i = 0; i < n; ++i) d[i] = s[i] & 0x00FFFFFFu;
}

void p_alpha(uint32_t* d, const uint32_t* s, int n) {
  for (int i = 0; i < n; ++i) {
    const uint32_t a = s[i] >> 24;
    uint32_t out = 0;
    for (int sh = 0; sh < 24; sh += 8) out |= div255(channel(s[i], sh) * a + channel(d[i], sh) * (255 - a)) << sh;
    d[i] = out;
  }
}

void p_add(uint32_t* d, const uint32_t* s, int n) {
  for (int i = 0; i < n; ++i) {
    uint32_t out = 0;
    for (int sh = 0; sh < 32; sh += 8) {
      const uint32_t sum = channel(s[i], sh) + channel(d[i], sh);
      out |= (sum > 255 ? 255 : sum) << sh;
    }
    d[i] = out;
  }
}

void p_multiply(uint32_t* d, const uint32_t* s, int n) {
  for (int i = 0; i < n; ++i) {
    uint32_t out = 0;
    for (int sh = 0; sh < 24; sh += 8) out |= mul255(channel(s[i], sh), channel(d[i], sh)) << sh;
    d[i] = out;
  }
}

// --- preparation ---
inline uint32_t prep_one(const Tint& t, uint32_t px) {
  const uint32_t ta = px >> 24;
  uint32_t r = mul255((px >> 16) & 255, t.r), g = mul255((px >> 8) & 255, t.g), b = mul255(px & 255, t.b);
  if (t.form == SourceForm::tinted) return (ta << 24) | rgb_of(r, g, b);
  const uint32_t a = mul255(ta, t.A);
  if (t.form == SourceForm::tinted_faded) return (a << 24) | rgb_of(r, g, b);
  return rgb_of(mul255(r, a), mul255(g, a), mul255(b, a));
}

// Four texels prepared: the colour multiplies blue and red (even bytes) and
// green (odd bytes, beside 255 so that the texel's alpha passes through).
template <SourceForm form>
inline u32x4 prep_four(u32x4 v, u16x8 col_even, u16x8 col_odd, u16x8 A) {
  const u16x8 even = lanes::mul255(lanes::even_bytes(v), col_even);
  const u16x8 odd = lanes::mul255(lanes::odd_bytes(v), col_odd);
  if constexpr (form == SourceForm::tinted) return lanes::join_bytes(even, odd);
  const u32x4 green = u32x4(odd) & lanes::splat(0xFFFF);
  // a = mul255(texel alpha, A) in the low lane of each pixel, 0 above.
  const u32x4 a = u32x4(lanes::mul255(u16x8(u32x4(odd) >> 16), A));
  if constexpr (form == SourceForm::tinted_faded) return lanes::join_bytes(even, u16x8(green | (a << 16)));
  const u16x8 aa = lanes::both_halves(a);
  return lanes::join_bytes(lanes::mul255(even, aa), lanes::mul255(u16x8(green), aa));
}

template <SourceForm form>
void prepare_as(const Tint& t, const uint32_t* in, uint32_t* out, int n) {
  const u16x8 col_even = u16x8(lanes::splat(t.b | t.r << 16));
  const u16x8 col_odd = u16x8(lanes::splat(t.g | 255u << 16));
  const u16x8 A = u16x8(lanes::splat(t.A));
  int i = 0;
  for (; i + 4 <= n; i += 4) lanes::store(out + i, prep_four<form>(lanes::load(in + i), col_even, col_odd, A));
  for (; i < n; ++i) out[i] = prep_one(t, in[i]);
}

}  // namespace

namespace {
// The blend mode's operation, handed to `make` as a value of its type.
template <class Make>
auto by_blend(int blend, Make make) {
  switch (blend) {
    case BLEND_SOLID: return make(Solid{});
    case BLEND_ALPHA: return make(Alpha{});
    case BLEND_ADD: return make(Add{});
    case BLEND_MULTIPLY: return make(Multiply{});
    default: return make(Mask{});
  }
}
}  // namespace

SpanKernel span_kernel(int blend) {
  return by_blend(blend, []<class Op>(Op) -> SpanKernel { return k_span<Op>; });
}

SteppedKernel stepped_kernel(int blend) {
  return by_blend(blend, []<class Op>(Op) -> SteppedKernel { return k_stepped<Op>; });
}

SpanKernel plain_span_kernel(int blend) {
  switch (blend) {
    case BLEND_SOLID: return p_solid;
    case BLEND_ALPHA: return p_alpha;
    case BLEND_ADD: return p_add;
    case BLEND_MULTIPLY: return p_multiply;
    default: return p_mask;
  }
}

void prepare(const Tint& t, const uint32_t* in, uint32_t* out, int n) {
  switch (t.form) {
    case SourceForm::tinted: prepare_as<SourceForm::tinted>(t, in, out, n); break;
    case SourceForm::tinted_faded: prepare_as<SourceForm::tinted_faded>(t, in, out, n); break;
    case SourceForm::premultiplied: prepare_as<SourceForm::premultiplied>(t, in, out, n); break;
  }
}

void prepare_plain(const Tint& t, const uint32_t* in, uint32_t* out, int n) {
  for (int i = 0; i < n; ++i) out[i] = prep_one(t, in[i]);
}

}  // namespace gfx
