// Shared inside the renderer and with its tests, never with the game: the
// drawing state, placements (how a frame lands on the screen grid), the
// per-mode span kernels, what is derived from images, and the paths behind
// the public calls.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/render.h"

namespace gfx {

// ---------------------------------------------------------------- state ----
struct DrawState {
  int r = 255, g = 255, b = 255;
  float alpha = 1.0f;
  uint32_t A = 255;         // round(alpha * 255)
  int blend = BLEND_MASK;
  float rotation = 0.0f;
  float sx = 1.0f, sy = 1.0f;
};
extern DrawState g_state;

// ------------------------------------------------------------ placement ----
// A w x h box (an image frame, or a rectangle whose sides may be fractional)
// with its handle at (hx, hy) in its own coordinates.
struct Box {
  double w = 0, h = 0, hx = 0, hy = 0;
};

// How a box lands on the screen: its handle on (x, y), turned clockwise by
// `rotation` degrees and scaled by (sx, sy) about the handle.
struct Transform {
  double x = 0, y = 0;
  double rotation = 0, sx = 1, sy = 1;
};
// The transform the drawing state gives a box whose handle goes to (x, y).
Transform current_transform(double x, double y);

// A box placed on the screen grid. For the centre of pixel (px, py) the box
// point in 32.32 fixed point is
//   U = u0 + (px - rx) * dux + (py - ry) * duy,  V = v0 + (px - rx) * dvx + (py - ry) * dvy
// and the pixel is covered when 0 <= U < W and 0 <= V < H; its texel is
// (U >> 32, V >> 32). The numbers are worked out in double once per placement
// and rounded to integers; from then on drawing and collision share only
// integer steps, so they agree on every pixel and every build gives the same
// bits.
struct Placement {
  int64_t u0 = 0, v0 = 0, dux = 0, duy = 0, dvx = 0, dvy = 0;
  int64_t W = 0, H = 0;
  int rx = 0, ry = 0;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixels that may be covered: [x0, x1) x [y0, y1)
  bool one_to_one = false;             // unturned at scale 1: texel = pixel + integer offset
  bool empty = true;
};

// Scales below 1/1024 in size, positions or handles beyond 65536 and
// non-finite values place nothing (an empty placement).
Placement place(const Box& box, const Transform& t);

// floor(n / D) for n growing by a fixed step, kept exact without dividing.
struct FloorStep {
  int64_t q = 0, r = 0, D = 1, sq = 0, sr = 0;
  void start(int64_t n, int64_t step, int64_t d);  // d > 0
  void next() {
    q += sq;
    r += sr;
    if (r >= D) {
      r -= D;
      ++q;
    }
  }
};

// Walks a placement's rows downwards from first_row: each next() gives the
// covered pixels [*l, *r) of the row within [lo, hi) and U, V at *l (false
// when there are none), then moves one row down.
class RowWalker {
 public:
  RowWalker(const Placement& p, int first_row);
  bool next(int lo, int hi, int* l, int* r, int64_t* U, int64_t* V);

 private:
  const Placement& p;
  int py;
  int64_t Ur, Vr;
  FloorStep ulo, uhi, vlo, vhi;
};

// --------------------------------------------------------------- kernels ---
// What a blend mode's kernel reads: source texels prepared once for the
// current colour and alpha (A = round(alpha * 255)).
enum class SourceForm {
  tinted,         // mask, solid, multiply: rgb = mul255(texel, colour), top byte = texel alpha
  tinted_faded,   // alpha: rgb as tinted, top byte a = mul255(texel alpha, A)
  premultiplied,  // additive: rgb = mul255(tinted rgb, a), top byte 0
};
inline SourceForm source_form(int blend) {
  return blend == BLEND_ALPHA ? SourceForm::tinted_faded
         : blend == BLEND_ADD ? SourceForm::premultiplied
                              : SourceForm::tinted;
}

// A colour and alpha, and the form the blend mode wants texels prepared in.
struct Tint {
  uint32_t r, g, b, A;
  SourceForm form;
  // True when preparing gives every texel back unchanged (white, and full
  // alpha where the form uses it).
  bool leaves_texels() const {
    return form != SourceForm::premultiplied && r == 255 && g == 255 && b == 255 &&
           (form == SourceForm::tinted || A == 255);
  }
};
Tint current_tint();

// out[i] = the prepared form of texel in[i]; in and out may be the same.
void prepare(const Tint& t, const uint32_t* in, uint32_t* out, int n);

// dst[i] = blend(dst[i], src[i]) for prepared sources; one function per mode.
using SpanKernel = void (*)(uint32_t* dst, const uint32_t* src, int n);
SpanKernel span_kernel(int blend);

// dst[i] = blend(dst[i], texels[(V_i >> 32) * w + (U_i >> 32)]) for prepared
// texels along a stepped row, U_i = U + i * dU and V_i = V + i * dV.
using SteppedKernel = void (*)(uint32_t* dst, const uint32_t* texels, int w, int64_t U, int64_t V, int64_t dU,
                               int64_t dV, int n);
SteppedKernel stepped_kernel(int blend);

// The span kernels and preparation one pixel at a time in plain C++: what the vector kernels must
// give on every target (the tests compare them).
void prepare_plain(const Tint& t, const uint32_t* in, uint32_t* out, int n);
SpanKernel plain_span_kernel(int blend);

// --------------------------------------------------- derived from images ---
struct Run { uint16_t start, end; };
struct FrameRuns {
  std::vector<uint32_t> row_first;  // height + 1 indices into runs
  std::vector<Run> runs;            // texels with alpha != 0, small gaps merged
};
// Opaque runs of a frame, built when first needed.
const FrameRuns& frame_runs(const Image& img, int frame);
// The frame's texels prepared for tint t; null when the draw should prepare
// them itself (a tint not seen recently on a large image).
const uint32_t* tinted_frame(const Image& img, int frame, const Tint& t);
// Drops what was derived from an image that ends.
void forget_derived(const Image& img);

// ------------------------------------------------- behind the public calls ---
// The public calls (calls.cpp) check their arguments and log themselves; these
// take only what passed.

// Draws a placed frame under the current colour, alpha and blend mode.
void draw_placed_frame(const Image& img, int frame, const Placement& p);
// Fills a placed rectangle.
void fill_placement(const Placement& p);
// A one-pixel line from the pixel holding (x1, y1) to the pixel holding
// (x2, y2) after turning and scaling about (x1, y1).
void draw_line_pixels(const Transform& first_point, double x2, double y2);
// Copies the back-buffer rectangle with top-left (x, y) into frame `frame`.
void grab_into(Image& img, int frame, int x, int y);
// True when some pixel is covered by an opaque texel of both placed frames.
bool placed_frames_collide(const Image& a, int aframe, const Placement& pa,
                           const Image& b, int bframe, const Placement& pb);

// Draws a frame with its handle at (x, y) under the current state: what
// draw_image does, with positions in double so that text places glyphs
// without rounding.
void draw_frame_at(const Image& img, int frame, double x, double y);

// Text: each glyph of the line with its image's exact top-left position, in
// order; glyphs without pixels are skipped.
// Under the current rotation and scale, with the font set by set_font.
using GlyphSink = void (*)(const Image& glyph, double x, double y);
void lay_out_text(const std::string& text, double x, double y, GlyphSink sink);
const Font* current_font();

}  // namespace gfx
