// The picture scaled into a 32-bit framebuffer by the CPU, with the look of
// the OpenGL path: enlarged by a whole factor with nearest sampling, then
// fitted with linear filtering (clamped at the edges) into its 4:3 rectangle,
// black bars around it. Used where the display's OpenGL would itself be drawn
// by the CPU, which costs many times more.
//
// Fixed point throughout: every output pixel is a blend of at most two by two
// source pixels with weights in 256ths, rounded the same way on every target,
// so the SIMD and the plain kernels give the same bytes. The four bytes of a
// pixel are treated alike, so any 32-bit channel order passes through.
//
// Each frame, every source row is scaled across once; output rows that repeat
// a source row are copies of it, the others blend two scaled rows. Only the
// picture's rectangle is written; the bars are painted on request (when the
// framebuffer is new or its size changed). A game frame mostly changes a few
// rows (a turkey on the belt, the clock), so the scaler can also keep the
// last picture and write only the output rows made from rows that changed.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/sdl/layout.h"

namespace plat {

class SharpScaler {
 public:
  enum class Kernel { best, portable };   // portable: plain C++ even where SIMD exists
  explicit SharpScaler(Kernel kernel = Kernel::best) : kernel_(kernel) {}

  // Plans for a source of src_w x src_h pixels shown in a target of
  // target_w x target_h. True when the plan changed, that is when the target
  // needs its bars painted again.
  bool prepare(int src_w, int src_h, int target_w, int target_h);
  // The picture's rectangle in the target (empty for an empty target).
  const PictureRect& rect() const { return rect_; }

  // Fills the target outside the rectangle with zero (black).
  void paint_bars(uint32_t* target, int target_pitch_bytes) const;
  // Writes the picture into the rectangle and nowhere else. `src` has the
  // size given to prepare(); src_pitch_pixels >= src_w.
  void scale(const uint32_t* src, int src_pitch_pixels, uint32_t* target, int target_pitch_bytes);

  // Target rows [first, end).
  struct Rows {
    int first = 0, end = 0;
    bool operator==(const Rows&) const = default;
  };
  // As scale(), but writes only the output rows made from source rows that
  // differ from the picture given to the last call, and lists them. The first
  // call, and the first after prepare() changed the plan, after scale() or
  // after forget(), writes the whole picture.
  const std::vector<Rows>& scale_changes(const uint32_t* src, int src_pitch_pixels, uint32_t* target,
                                         int target_pitch_bytes);
  void forget();   // the target's picture is gone (a new framebuffer, say)

  // One output position along an axis: source index a, and the blend with
  // a + 1 as weights wa + wb = 256 (wb = 0: a alone). a + 1 always exists.
  struct Tap {
    int32_t a = 0;
    uint16_t wa = 256, wb = 0;
    bool operator==(const Tap&) const = default;
  };
  // The taps for `out` output pixels from `src` source pixels enlarged by
  // `factor` (exposed for tests).
  static std::vector<Tap> axis_taps(int src, int factor, int out);

 private:
  Kernel kernel_;
  int src_w_ = 0, src_h_ = 0, target_w_ = 0, target_h_ = 0;
  PictureRect rect_;
  std::vector<Tap> cols_, rows_;
  // Per output column, its weights in both 16-bit halves of a 32-bit word,
  // for the vector kernel, which blends a pixel's bytes in two such pairs.
  std::vector<uint32_t> col_wa_, col_wb_;
  // Two source rows scaled across; row r lives in slot r & 1.
  std::vector<uint32_t> scaled_[2];
  int scaled_row_[2] = {-1, -1};

  // The last picture given to scale_changes(), its rows that changed, and
  // the output rows written.
  std::vector<uint32_t> previous_;
  std::vector<uint8_t> changed_;
  std::vector<Rows> written_;

  const uint32_t* scaled_row(const uint32_t* src, int src_pitch, int r);
  void write_row(const uint32_t* src, int src_pitch, int y, uint32_t* out);
  bool simd() const;
};

}  // namespace plat
