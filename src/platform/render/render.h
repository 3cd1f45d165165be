// The renderer: images (frames of texels, made, loaded from PNG or grabbed
// from the screen), text (FreeType glyphs) and drawing both into one 640 x 480
// back buffer under one drawing state. It owns the back buffer, the drawing
// state and everything it derives from images to draw them fast. It knows
// nothing of devices, windows, input, sound or the game: a device presents
// the buffer by reading back_buffer(), and named files come from the files
// module's embedded store.
//
// The drawing model: one 640 x 480 back buffer and one current drawing state
// (colour, alpha, blend mode, rotation, scale) that persists until changed.
// Pure CPU and deterministic: the same calls give the same pixels, bit for bit.
//
// Colour rule (the only rounding in the renderer): a product of two 8-bit values
// is mul255(a, b) = round(a * b / 255), halves rounded up.
//   src  = mul255(texel, colour) per channel      (current colour multiplies)
//   a    = mul255(texel alpha, A), A = round(alpha * 255)
//   mask:     drawn only where texel alpha >= 128, dst = src
//   solid:    dst = src
//   alpha:    dst = round((src * a + dst * (255 - a)) / 255)
//   additive: dst = min(255, dst + mul255(src, a))
//   multiply: dst = mul255(src, dst)
// Rasterisation rule (shared by drawing and collision): a screen pixel (px, py)
// is covered when its centre (px + 0.5, py + 0.5), mapped back through the
// placement (move handle to (x, y), rotate clockwise by the rotation, scale),
// lands inside the frame; the texel is the one that contains that point.
// Filtered images instead mix the four texels whose centres surround that
// point, with weights in 1/256 steps (rounded, edges clamped). Positions or
// handles beyond 65536 pixels and scales below 1/1024 or above 4096 draw
// nothing. A line runs from the pixel holding its first point to the pixel
// holding its second, turned and scaled about its first point.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gfx {

// ------------------------------------------------------------- images ---
// Images: frames of 32-bit pixels with a handle and flags fixed when made.
// Masked images turn the mask colour transparent when pixels enter them
// (load or grab) and fill transparent texels with their opaque neighbours'
// average colour so that scaled or filtered edges get no dark fringe.
enum ImageFlag { IMG_MASKED = 1, IMG_FILTERED = 2, IMG_MIPMAPPED = 4, IMG_WRITABLE = 8 };

// An image's texels change only through its own functions (set_pixels,
// edit_pixels, edit_frame; load, grab and apply_mask use them too). Each change
// gives the texels a new version, never used before by any image, so the
// renderer can tell when what it derived from them (opaque runs, tinted
// copies) is out of date, and a copy shares nothing with its original.
class Image {
 public:
  int width = 0, height = 0, frames = 0;
  float handle_x = 0, handle_y = 0;
  int flags = 0;

  Image();
  Image(const Image&) = default;
  Image& operator=(const Image&) = default;
  ~Image();  // lets the renderer drop what it derived
  // (No moves: a moved-from image would keep its version with other texels.)

  // frames * width * height texels, 0xAARRGGBB; alpha is 0 or 255 for masked images.
  const std::vector<uint32_t>& pixels() const { return texels_; }
  const uint32_t* frame_pixels(int f) const { return texels_.data() + size_t(f) * width * height; }
  uint64_t version() const { return version_; }

  void set_pixels(std::vector<uint32_t> texels) {
    texels_ = std::move(texels);
    renew();
  }
  // edit(std::vector<uint32_t>&) may change any texel, or the vector's size.
  template <class Edit>
  void edit_pixels(Edit&& edit) {
    edit(texels_);
    renew();
  }
  // edit(uint32_t*) changes frame f's width * height texels; nothing happens
  // when the image holds no such frame.
  template <class Edit>
  void edit_frame(int f, Edit&& edit) {
    if (f < 0 || f >= frames || texels_.size() < size_t(frames) * width * height) return;
    edit(texels_.data() + size_t(f) * width * height);
    renew();
  }

 private:
  void renew();
  std::vector<uint32_t> texels_;
  uint64_t version_;
};
using ImageRef = std::shared_ptr<Image>;

// Defaults for images made from now on.
void set_mask_color(int r, int g, int b);
void set_image_flags(int flags);
int get_image_flags();
void set_auto_centre(bool on);   // handle at (w * 0.5, h * 0.5) instead of (0, 0)

// A new image with all texels transparent black; null for a size <= 0.
ImageRef create_image(int width, int height, int frames);
// Decodes a PNG from the embedded-file store; null when missing or undecodable.
ImageRef load_image(const std::string& embedded_name);
ImageRef load_image_png(const uint8_t* data, size_t size);

void set_handle(Image& img, float hx, float hy);
void centre_handle(Image& img);

// Applies the image's mask rule to one frame after its texels were replaced:
// mask colour -> transparent, everything else opaque, transparent texels
// take their opaque neighbours' average colour.
void apply_mask(Image& img, int frame);

// Limits: images wider or higher than this are refused by create and load.
constexpr int MAX_IMAGE_SIDE = 16384;

// ------------------------------------------------------------ drawing ---
constexpr int SCREEN_W = 640;
constexpr int SCREEN_H = 480;

enum BlendMode { BLEND_MASK = 1, BLEND_SOLID = 2, BLEND_ALPHA = 3, BLEND_ADD = 4, BLEND_MULTIPLY = 5 };

// Back buffer pixels are 0x00RRGGBB, row-major, SCREEN_W per row.
uint32_t* back_buffer();

// Drawing state.
void set_color(int r, int g, int b);        // each clamped to 0..255
void get_color(int& r, int& g, int& b);
void set_alpha(float a);                    // clamped to 0..1
float get_alpha();
void set_blend(int mode);                   // 1..5; other values are ignored
int get_blend();
void set_rotation(float degrees);           // positive turns clockwise on screen
float get_rotation();
void set_scale(float sx, float sy);
void get_scale(float& sx, float& sy);
void set_rotation_scale(float degrees, float sx, float sy);
void reset_draw_state();                    // white, alpha 1, mask, rotation 0, scale 1 x 1

// Drawing.
void clear();                                                   // the whole buffer to black
void draw_image(const Image& img, float x, float y, int frame); // handle placed on (x, y)
void draw_rect(float x, float y, float w, float h);             // filled, like an untextured image, handle top-left
void draw_line(float x1, float y1, float x2, float y2);         // one pixel wide, last pixel included

// Copies the back-buffer rectangle of the image's size whose top-left corner is
// (x, y) into frame `frame`, masking it as the image's flags say. Parts outside
// the screen read as black.
void grab_image(Image& img, int x, int y, int frame);

// Pixel-exact collision of two frames placed at integer positions under the
// current rotation and scale: true when some screen pixel is covered by an
// opaque texel (alpha >= 128) of both. Uses the drawing rasteriser.
bool images_collide(const Image& a, int ax, int ay, int aframe,
                    const Image& b, int bx, int by, int bframe);

// --------------------------------------------------------------- text ---
// TrueType text through FreeType: glyphs rendered anti-aliased (white, coverage
// as alpha), drawn under the current drawing state. With smoothing each glyph
// gets a one-pixel transparent border and is sampled bilinearly.
struct Font;
using FontRef = std::shared_ptr<Font>;

// Loads a font from the embedded-file store at a pixel size; null on failure.
FontRef load_font(const std::string& embedded_name, int pixel_size, bool smoothing);
// The same from TrueType bytes in memory (copied); null on failure.
FontRef load_font_data(const uint8_t* data, size_t size, int pixel_size, bool smoothing);
void set_font(FontRef font);

// Draws text with the line's top-left corner at (x, y), advancing by whole-pixel
// advances; characters without a glyph draw nothing.
void draw_text(const std::string& text, float x, float y);
int text_width(const std::string& text);  // sum of whole-pixel advances at scale 1
int font_height();                        // the size's line spacing at scale 1

}  // namespace gfx
