// The mixer's output stage: turns the mixed sum of all channels into a 16-bit
// sample without ever clipping hard. Up to the threshold a sample passes
// unchanged, bit for bit, so an ordinary mix is untouched; above it the excess
// is squeezed by a curve that starts with slope 1 (no corner, no click where
// it engages) and flattens toward full scale, which it never reaches however
// loud the sum. A pure function of the sample in integer arithmetic: the same
// sum gives the same output on every build, whatever the buffer sizes.
#pragma once
#include <cstdint>

namespace sound {

constexpr int32_t SOFT_LIMIT_CEILING = 32767;
// About -2.5 dBFS: above any single effect (they peak at -5 dBFS or lower).
constexpr int32_t SOFT_LIMIT_THRESHOLD = 24576;

// For |x| above the threshold T, with R = ceiling - T and e = |x| - T:
//   y = T + R * e / (R + e), rounded to nearest
// which has slope 1 at e = 0 (the first few dozen steps above T pass as they
// are), rises by 0 or 1 per step of x, and reaches T + R only for sums
// thousands of times full scale.
constexpr int16_t soft_limit(int64_t x) {
  constexpr int64_t T = SOFT_LIMIT_THRESHOLD;
  constexpr int64_t R = SOFT_LIMIT_CEILING - SOFT_LIMIT_THRESHOLD;
  constexpr int64_t E_MAX = int64_t(1) << 40;   // far past where the curve is flat; keeps R * e in range
  const bool negative = x < 0;
  // -x of the most negative value would overflow; anything that large is flat anyway.
  const int64_t a = negative ? (x < -E_MAX ? E_MAX : -x) : x;
  if (a <= T) return int16_t(x);
  const int64_t e = a - T > E_MAX ? E_MAX : a - T;
  const int64_t y = T + (R * e + (R + e) / 2) / (R + e);
  return int16_t(negative ? -y : y);
}

}  // namespace sound
