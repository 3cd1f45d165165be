// Packs the application icons drawn from the game's art (dist/icons/SIZE/
// gobblestamp.png) into the Windows icon file the .exe carries. Built and run
// on the build machine during the Windows build:
//   make_icon OUT.ico PNG...
// Each PNG goes in as it is: the icon format takes PNG images since Windows
// Vista, and the 256-pixel one must be one.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void put16(Bytes& b, unsigned v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void put32(Bytes& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
uint32_t be32(const Bytes& b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUT.ico PNG...\n", argv[0]);
    return 2;
  }
  std::vector<Bytes> images;
  std::vector<uint32_t> sizes;
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    Bytes png((std::istreambuf_iterator<char>(in)), {});
    // The signature, then the IHDR chunk: width and height at 16 and 20.
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (png.size() < 24 || !std::equal(sig, sig + 8, png.begin()) || be32(png, 16) != be32(png, 20) ||
        be32(png, 16) > 256) {
      std::fprintf(stderr, "%s: not a square PNG of at most 256 pixels\n", argv[i]);
      return 1;
    }
    sizes.push_back(be32(png, 16));
    images.push_back(std::move(png));
  }
  Bytes out;
  put16(out, 0);
  put16(out, 1);   // an icon
  put16(out, unsigned(images.size()));
  uint32_t offset = uint32_t(6 + 16 * images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    out.push_back(uint8_t(sizes[i] % 256));   // 0 means 256
    out.push_back(uint8_t(sizes[i] % 256));
    out.push_back(0);
    out.push_back(0);
    put16(out, 1);
    put16(out, 32);
    put32(out, uint32_t(images[i].size()));
    put32(out, offset);
    offset += uint32_t(images[i].size());
  }
  for (const Bytes& img : images) out.insert(out.end(), img.begin(), img.end());
  FILE* f = std::fopen(argv[1], "wb");
  if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
