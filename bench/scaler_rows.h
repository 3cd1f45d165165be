// Rows for the CPU's sharp scaler (the display path without a GPU): the
// game's picture scaled into a full-screen framebuffer at common screen
// sizes, next to a memcpy of the same output rectangle, its floor.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct ScalerRow {
  int w = 0, h = 0;
  double scaler_us = 0, memcpy_us = 0;
  double ratio() const { return memcpy_us > 0 ? scaler_us / memcpy_us : 0; }
};

constexpr double SCALER_MAX_FLOOR_RATIO = 2;

// Prints a scaler row and a memcpy row per size; `picture` is 640 x 480.
std::vector<ScalerRow> scaler_rows(const std::vector<uint32_t>& picture);

}  // namespace bench
