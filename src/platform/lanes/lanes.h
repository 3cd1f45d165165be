// Four 32-bit pixels in one 16-byte vector, written once in the compilers'
// vector extensions (GCC and Clang) and compiled to SSE2 on x86-64, NEON on
// aarch64 and SIMD128 in WebAssembly. A pixel's bytes are worked on as two
// 16-bit lanes each (bytes 0 and 2, then bytes 1 and 3), so products of two
// bytes fit without widening or narrowing shuffles: masks and shifts only,
// which every instruction set has. Only the saturating byte add has no
// spelling in the extensions; it is one instruction on each target.
// Targets without a vector unit compile the same code lane by lane.
#pragma once
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__ARM_NEON)
#include <arm_neon.h>
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace lanes {

typedef uint32_t u32x4 __attribute__((vector_size(16)));
typedef int32_t i32x4 __attribute__((vector_size(16)));
typedef uint16_t u16x8 __attribute__((vector_size(16)));
typedef uint8_t u8x16 __attribute__((vector_size(16)));
typedef uint64_t u64x2 __attribute__((vector_size(16)));

inline u32x4 splat(uint32_t v) { return u32x4{v, v, v, v}; }

// Unaligned loads and stores of four pixels.
inline u32x4 load(const uint32_t* p) {
  u32x4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void store(uint32_t* p, u32x4 v) { std::memcpy(p, &v, sizeof v); }

// The first n (1..3) pixels, touching nothing beyond them; the other lanes 0.
inline u32x4 load_part(const uint32_t* p, int n) {
  if (n == 1) return u32x4{p[0], 0, 0, 0};
  uint64_t two;
  std::memcpy(&two, p, 8);
  return u32x4(u64x2{two, n == 3 ? uint64_t(p[2]) : 0});
}
inline void store_part(uint32_t* p, u32x4 v, int n) {
  if (n == 1) {
    p[0] = v[0];
    return;
  }
  std::memcpy(p, &v, 8);
  if (n == 3) p[2] = v[2];
}

// n pixels set to v.
inline void fill(uint32_t* p, uint32_t v, int n) {
  const u32x4 vv = splat(v);
  int i = 0;
  for (; i + 4 <= n; i += 4) store(p + i, vv);
  for (; i < n; ++i) p[i] = v;
}

// Bytes 0 and 2 of each pixel (blue and red), and bytes 1 and 3 (green and
// alpha), each in the low half of a 16-bit lane.
inline u16x8 even_bytes(u32x4 v) { return u16x8(v & splat(0x00FF00FFu)); }
inline u16x8 odd_bytes(u32x4 v) { return u16x8((v >> 8) & splat(0x00FF00FFu)); }
// The pixels back from their even and odd bytes (each lane at most 255).
inline u32x4 join_bytes(u16x8 even, u16x8 odd) { return u32x4(even) | (u32x4(odd) << 8); }

// A value 0..255 per pixel in both of its 16-bit lanes.
inline u16x8 both_halves(u32x4 v) { return u16x8(v | (v << 16)); }

// round(x / 255) per 16-bit lane for x <= 65025: the same rule as the
// renderer's scalar div255.
inline u16x8 div255(u16x8 x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}
inline u16x8 mul255(u16x8 a, u16x8 b) { return div255(a * b); }

// All ones in the pixels whose top bit is set.
inline u32x4 top_bit_mask(u32x4 v) { return u32x4(i32x4(v) >> 31); }

// Bytewise a + b, saturated at 255.
inline u32x4 add_saturated(u32x4 a, u32x4 b) {
#if defined(__SSE2__)
  return u32x4(_mm_adds_epu8(__m128i(a), __m128i(b)));
#elif defined(__ARM_NEON)
  return u32x4(vqaddq_u8(uint8x16_t(a), uint8x16_t(b)));
#elif defined(__wasm_simd128__)
  return u32x4(wasm_u8x16_add_sat(v128_t(a), v128_t(b)));
#else
  const u8x16 x = u8x16(a), s = x + u8x16(b);
  return u32x4(s | u8x16(s < x));
#endif
}

}  // namespace lanes
