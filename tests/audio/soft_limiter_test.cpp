// The mixer's output stage: untouched below the threshold, never past full
// scale above it, and no step or corner where it takes over.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/sound/soft_limiter.h"

namespace {

using sound::soft_limit;
constexpr int64_t T = sound::SOFT_LIMIT_THRESHOLD;

TEST(SoftLimiter, PassesEverySampleUpToTheThresholdBitForBit) {
  for (int64_t x = -T; x <= T; x++) ASSERT_EQ(soft_limit(x), x);
  // The threshold sits above any single effect and below full scale.
  EXPECT_GE(T, 18421) << "-5 dBFS";
  EXPECT_LT(T, 32767);
}

TEST(SoftLimiter, AboveTheThresholdRisesSmoothlyAndStaysBelowFullScale) {
  // Up to sixteen channels at full scale each, both signs: every step of the sum
  // moves the output by 0 or 1 (no jump where it engages, never backwards), the
  // output keeps the sum's sign and size order, and never reaches full scale.
  int previous = soft_limit(T);
  for (int64_t x = T + 1; x <= 16 * 32768; x++) {
    const int y = soft_limit(x);
    ASSERT_GE(y - previous, 0) << x;
    ASSERT_LE(y - previous, 1) << x;
    ASSERT_LT(y, 32767) << x;
    ASSERT_EQ(soft_limit(-x), -y) << x;
    previous = y;
  }
  // Where it engages it starts with slope 1: the first steps above the threshold pass as they are.
  for (int64_t k = 1; k <= 32; k++) EXPECT_EQ(soft_limit(T + k), T + k) << k;
  // It is no clamp: a sum twice as far past the threshold still comes out louder.
  EXPECT_LT(soft_limit(32767), soft_limit(40000));
  EXPECT_LT(soft_limit(40000), soft_limit(65536));
  EXPECT_LT(soft_limit(65536), soft_limit(131072));
  EXPECT_LT(soft_limit(32767), 32767) << "a full-scale sum is already eased";
}

TEST(SoftLimiter, AbsurdSumsStayWithinSixteenBits) {
  for (int64_t x : {int64_t(1) << 40, int64_t(1) << 62, std::numeric_limits<int64_t>::max()}) {
    EXPECT_LE(soft_limit(x), 32767) << x;
    EXPECT_GE(soft_limit(x), 32000) << x;
    EXPECT_GE(soft_limit(-x), -32767) << x;
  }
  EXPECT_GE(soft_limit(std::numeric_limits<int64_t>::min()), -32767);
}

}  // namespace
