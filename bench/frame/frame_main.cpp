// gobblestamp-frame-bench: only the heaviest playing frame (glasses mode 3,
// scanlines) and the same frame flat, timed alike in every build, so the web
// build under node (or a browser) compares with the native one on equal terms.
// Also prints a checksum of each frame's picture: the builds must agree on it.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "heaviest_frame.h"
#include "sampler.h"

namespace {

// FNV-1a over the pixels: enough to tell two pictures apart.
uint64_t checksum(const std::vector<uint32_t>& pixels) {
  uint64_t h = 1469598103934665603ull;
  for (uint32_t p : pixels)
    for (int i = 0; i < 4; ++i) h = (h ^ ((p >> (8 * i)) & 0xFF)) * 1099511628211ull;
  return h;
}

bool row(const char* name, int glasses) {
  using namespace bench;
  set_up_heaviest(glasses);
  run_frame();
  const std::string problem = frame_problem();
  if (!problem.empty()) {
    std::fprintf(stderr, "gobblestamp-frame-bench: the frame is not steady: %s\n", problem.c_str());
    return false;
  }
  const uint64_t sum = checksum(picture());
  const Stats s = sample(restore_frame, run_frame, 50, 300, 5000, 1.5);
  std::printf("%-14s median %8.1f us  p95 %8.1f us  %5d samples  picture %016llx\n", name, s.median_us,
              s.p95_us, s.samples, static_cast<unsigned long long>(sum));
  return true;
}

}  // namespace

int main() {
  bench::open_world();
  const bool ok = row("ours-heaviest", 3) && row("ours-flat", 0);
  return ok ? 0 : 1;
}
