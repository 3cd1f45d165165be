// Images: their texel versions, the defaults for new images (mask colour,
// flags, automatic centring), creation, loading PNGs (from memory or by name
// from the files compiled into the program), handles, and the mask rule with
// its neighbour-average fill.
#include <png.h>

#include <algorithm>
#include <atomic>

#include "platform/files/files.h"
#include "platform/render/internal.h"

namespace gfx {

namespace {
std::atomic<uint64_t> g_last_version{0};
uint32_t g_mask_rgb = 0;  // black
int g_flags = 0;
bool g_auto_centre = false;
}  // namespace

Image::Image() : version_(++g_last_version) {}
Image::~Image() { forget_derived(*this); }
void Image::renew() { version_ = ++g_last_version; }

void set_mask_color(int r, int g, int b) {
  g_mask_rgb = (uint32_t(std::clamp(r, 0, 255)) << 16) | (uint32_t(std::clamp(g, 0, 255)) << 8) |
               uint32_t(std::clamp(b, 0, 255));
}
void set_image_flags(int flags) { g_flags = flags & (IMG_MASKED | IMG_FILTERED | IMG_MIPMAPPED | IMG_WRITABLE); }
int get_image_flags() { return g_flags; }
void set_auto_centre(bool on) { g_auto_centre = on; }

ImageRef create_image(int width, int height, int frames) {
  if (width <= 0 || height <= 0 || frames <= 0 || width > MAX_IMAGE_SIDE || height > MAX_IMAGE_SIDE) return nullptr;
  auto img = std::make_shared<Image>();
  img->width = width;
  img->height = height;
  img->frames = frames;
  img->flags = g_flags;
  if (g_auto_centre) centre_handle(*img);
  img->set_pixels(std::vector<uint32_t>(size_t(frames) * width * height, 0u));
  return img;
}

ImageRef load_image_png(const uint8_t* data, size_t size) {
  if (!data || size == 0) return nullptr;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, data, size)) return nullptr;
  if (png.width == 0 || png.height == 0 || png.width > unsigned(MAX_IMAGE_SIDE) ||
      png.height > unsigned(MAX_IMAGE_SIDE)) {
    png_image_free(&png);
    return nullptr;
  }
  png.format = PNG_FORMAT_BGRA;  // bytes B, G, R, A: 0xAARRGGBB in memory order
  ImageRef img = create_image(int(png.width), int(png.height), 1);
  bool read = false;
  if (img) img->edit_frame(0, [&](uint32_t* px) { read = png_image_finish_read(&png, nullptr, px, 0, nullptr); });
  if (!read) {
    png_image_free(&png);
    return nullptr;
  }
  apply_mask(*img, 0);
  return img;
}

ImageRef load_image(const std::string& embedded_name) {
  const uint8_t* data = nullptr;
  size_t size = 0;
  if (!files::find_embedded(embedded_name, data, size)) return nullptr;
  return load_image_png(data, size);
}

void set_handle(Image& img, float hx, float hy) {
  img.handle_x = hx;
  img.handle_y = hy;
}

void centre_handle(Image& img) { set_handle(img, img.width * 0.5f, img.height * 0.5f); }

void apply_mask(Image& img, int frame) {
  if (!(img.flags & IMG_MASKED)) return;
  const int w = img.width, h = img.height;
  img.edit_frame(frame, [&](uint32_t* px) {
    std::vector<uint8_t> masked(size_t(w) * h);
    for (size_t i = 0; i < masked.size(); ++i) masked[i] = (px[i] & 0xFFFFFF) == g_mask_rgb;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const size_t i = size_t(y) * w + x;
        if (!masked[i]) {
          px[i] |= 0xFF000000u;
          continue;
        }
        // The average of the opaque neighbours (their texels are unchanged so
        // far: only masked texels are rewritten), rounded; black if none.
        uint32_t r = 0, g = 0, b = 0, n = 0;
        for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, h - 1); ++ny)
          for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, w - 1); ++nx) {
            const size_t j = size_t(ny) * w + nx;
            if (masked[j]) continue;
            r += (px[j] >> 16) & 255;
            g += (px[j] >> 8) & 255;
            b += px[j] & 255;
            ++n;
          }
        px[i] = n ? (((r + n / 2) / n) << 16) | (((g + n / 2) / n) << 8) | ((b + n / 2) / n) : 0u;
      }
    }
  });
}

}  // namespace gfx
