// The vector kernels against the plain ones: every blend mode and source form
// over spans of every short length, a long one, and starts at every offset
// from a 16-byte boundary, with guards on both sides of each span.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/internal.h"

namespace {

// Texels and backdrops from a fixed generator, mixed with the values where
// the arithmetic turns: alpha 0, 127, 128 and 255, channels 0 and 255.
std::vector<uint32_t> texels(size_t n, uint32_t seed) {
  static const uint32_t edges[] = {0x00000000u, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80FF00FFu, 0xFF000000u,
                                   0x00FFFFFFu, 0x7F804020u, 0x80017FFEu};
  std::vector<uint32_t> v(n);
  uint32_t x = seed;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1664525u + 1013904223u;
    v[i] = (x >> 5) % 7 == 0 ? edges[(x >> 13) % 8] : x ^ (x >> 16) * 0x9E3779B9u;
  }
  return v;
}

const int LENGTHS[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 640, 1027};
constexpr int GUARD = 5;
constexpr uint32_t GUARD_VALUE = 0xA5C3E1F7u;

struct TintCase {
  const char* what;
  uint32_t r, g, b, A;
};
const TintCase TINTS[] = {{"white, opaque", 255, 255, 255, 255},
                          {"white, faded", 255, 255, 255, 153},
                          {"eye colour", 140, 4, 10, 153},
                          {"black, transparent", 0, 0, 0, 0},
                          {"grey at the half", 128, 127, 129, 128}};

TEST(Kernels, PreparationMatchesThePlainPathForEveryFormLengthAndOffset) {
  const std::vector<uint32_t> in = texels(1100, 7);
  for (const TintCase& tc : TINTS)
    for (gfx::SourceForm form :
         {gfx::SourceForm::tinted, gfx::SourceForm::tinted_faded, gfx::SourceForm::premultiplied}) {
      const gfx::Tint t{tc.r, tc.g, tc.b, tc.A, form};
      for (int n : LENGTHS)
        for (int offset = 0; offset < 4; ++offset) {
          SCOPED_TRACE(std::string(tc.what) + ", form " + std::to_string(int(form)) + ", length " +
                       std::to_string(n) + ", offset " + std::to_string(offset));
          // The output one pixel off the input's alignment on odd offsets.
          const size_t at = size_t(GUARD + offset % 2);
          std::vector<uint32_t> want(size_t(n) + 2 * GUARD + 1, GUARD_VALUE), got = want;
          gfx::prepare_plain(t, in.data() + offset, want.data() + at, n);
          gfx::prepare(t, in.data() + offset, got.data() + at, n);
          ASSERT_EQ(got, want);
          // In place, as the stepped draws prepare their gathered row.
          std::vector<uint32_t> same(in.begin() + offset, in.begin() + offset + n);
          gfx::prepare(t, same.data(), same.data(), n);
          ASSERT_TRUE(std::equal(same.begin(), same.end(), want.begin() + long(at)));
        }
    }
}

TEST(Kernels, EveryBlendMatchesThePlainKernelForEverySourceFormLengthAndOffset) {
  const std::vector<uint32_t> raw = texels(1100, 11), backdrop = texels(1100, 12);
  for (int blend = gfx::BLEND_MASK; blend <= gfx::BLEND_MULTIPLY; ++blend)
    for (const TintCase& tc : TINTS)
      // The form the mode is drawn with, and the others too: a kernel must
      // not depend on what its texels' top byte happens to hold.
      for (gfx::SourceForm form :
           {gfx::SourceForm::tinted, gfx::SourceForm::tinted_faded, gfx::SourceForm::premultiplied}) {
        const gfx::Tint t{tc.r, tc.g, tc.b, tc.A, form};
        std::vector<uint32_t> src(raw.size());
        gfx::prepare_plain(t, raw.data(), src.data(), int(src.size()));
        for (int n : LENGTHS)
          for (int s_off = 0; s_off < 4; ++s_off)
            for (int d_off = 0; d_off < 4; ++d_off) {
              SCOPED_TRACE("blend " + std::to_string(blend) + ", " + tc.what + ", form " +
                           std::to_string(int(form)) + ", length " + std::to_string(n) + ", offsets " +
                           std::to_string(s_off) + "/" + std::to_string(d_off));
              // A 16-byte aligned buffer, the span d_off pixels into it.
              alignas(16) static uint32_t want[1100 + 2 * GUARD + 4], got[1100 + 2 * GUARD + 4];
              const size_t first = size_t(GUARD + d_off), end = first + size_t(n);
              for (size_t i = 0; i < end + GUARD; ++i)
                want[i] = got[i] = (i < first || i >= end) ? GUARD_VALUE : backdrop[i];
              gfx::plain_span_kernel(blend)(want + first, src.data() + s_off, n);
              gfx::span_kernel(blend)(got + first, src.data() + s_off, n);
              ASSERT_TRUE(std::equal(got, got + end + GUARD, want));
            }
      }
}

// Stepped rows fetch their own texels: the same as gathering the row and
// blending it with the plain kernel, unturned (dV = 0), turned either way and
// scaled, over every short length.
TEST(Kernels, SteppedKernelsMatchAGatherAndThePlainKernel) {
  constexpr int W = 37, H = 29;
  const std::vector<uint32_t> frame = texels(W * H, 21), backdrop = texels(64, 22);
  constexpr int64_t ONE = int64_t(1) << 32;
  struct Step {
    const char* what;
    int64_t U, V, dU, dV;
  } steps[] = {{"unturned, scale 1", 3 * ONE + ONE / 2, 5 * ONE + ONE / 2, ONE, 0},
               {"unturned, scaled up", ONE / 3, 7 * ONE, ONE / 3 + 12345, 0},
               {"mirrored", 36 * ONE + ONE / 2, 2 * ONE, -ONE - 777, 0},
               {"turned a quarter", 9 * ONE + 5, ONE / 2, 0, ONE},
               {"turned", 2 * ONE + 99, 3 * ONE + 4242, ONE * 3 / 5 + 7, ONE * 2 / 5 - 11},
               {"turned back", 30 * ONE, 27 * ONE + ONE / 7, -ONE * 4 / 5, -ONE / 3}};
  for (int blend = gfx::BLEND_MASK; blend <= gfx::BLEND_MULTIPLY; ++blend)
    for (const Step& st : steps)
      for (int n = 0; n <= 17; ++n) {
        SCOPED_TRACE("blend " + std::to_string(blend) + ", " + st.what + ", length " + std::to_string(n));
        std::vector<uint32_t> row(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
          row[size_t(i)] = frame[size_t(((st.V + i * st.dV) >> 32) * W + ((st.U + i * st.dU) >> 32))];
        std::vector<uint32_t> want(backdrop.begin(), backdrop.begin() + n + 2 * GUARD), got = want;
        gfx::plain_span_kernel(blend)(want.data() + 1, row.data(), n);
        gfx::stepped_kernel(blend)(got.data() + 1, frame.data(), W, st.U, st.V, st.dU, st.dV, n);
        ASSERT_EQ(got, want);
      }
}

// The plain kernels themselves on worked pixels (the blend tests check the
// vector ones through whole draws).
TEST(Kernels, PlainKernelsGiveTheWorkedNumbers) {
  struct Case {
    int blend;
    uint32_t dst, src, want;
  } cases[] = {
      {gfx::BLEND_MASK, 0x00070809u, 0x7FC8C8C8u, 0x00070809u},
      {gfx::BLEND_MASK, 0x00070809u, 0x80C86432u, 0x00C86432u},
      {gfx::BLEND_SOLID, 0x00070707u, 0x005A1E00u, 0x005A1E00u},
      {gfx::BLEND_ALPHA, 0x000A141Eu, 0x80C86433u, 0x00693C29u},  // 0.5 of (200, 100, 51) over (10, 20, 30)
      {gfx::BLEND_ADD, 0x00C80AFAu, 0x00646464u, 0x00FF6EFFu},
      {gfx::BLEND_MULTIPLY, 0x00C86432u, 0x0080FF00u, 0x00646400u},
  };
  for (const Case& c : cases) {
    uint32_t d = c.dst;
    gfx::plain_span_kernel(c.blend)(&d, &c.src, 1);
    EXPECT_EQ(d, c.want) << "blend " << c.blend;
  }
}

}  // namespace
