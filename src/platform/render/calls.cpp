// The front door: every public drawing call passes here once. It logs itself
// when a recorder listens, checks its arguments (a drawable frame, a font),
// works out the placement from the drawing state and hands it to the
// rasteriser, which trusts what it is given.
#include <cstring>

#include "platform/render/internal.h"
#include "platform/render/record.h"

namespace gfx {

namespace {

std::vector<DrawCall>* g_log = nullptr;
bool g_glyphs_as_images = false;

[[gnu::noinline]] DrawCall* new_entry(DrawKind kind) {
  DrawCall& c = g_log->emplace_back();
  c.kind = kind;
  c.r = g_state.r;
  c.g = g_state.g;
  c.b = g_state.b;
  c.alpha = g_state.alpha;
  c.blend = g_state.blend;
  c.rotation = g_state.rotation;
  c.sx = g_state.sx;
  c.sy = g_state.sy;
  return &c;
}

// A new log entry holding the current state, or null when nothing listens.
inline DrawCall* log_call(DrawKind kind) { return g_log ? new_entry(kind) : nullptr; }

bool frame_ok(const Image& img, int frame) {
  return frame >= 0 && frame < img.frames && img.width > 0 && img.height > 0 &&
         img.pixels().size() >= size_t(img.frames) * img.width * img.height;
}

Box frame_box(const Image& img) { return Box{double(img.width), double(img.height), img.handle_x, img.handle_y}; }

}  // namespace

void set_draw_recorder(std::vector<DrawCall>* out, bool glyphs_as_images) {
  g_log = out;
  g_glyphs_as_images = glyphs_as_images;
}

void clear() {
  log_call(DRAW_CLEAR);
  std::memset(back_buffer(), 0, sizeof(uint32_t) * SCREEN_W * SCREEN_H);
}

void draw_frame_at(const Image& img, int frame, double x, double y) {
  if (!frame_ok(img, frame)) return;
  draw_placed_frame(img, frame, place(frame_box(img), current_transform(x, y)));
}

void draw_image(const Image& img, float x, float y, int frame) {
  if (DrawCall* c = log_call(DRAW_IMAGE)) {
    c->image = &img;
    c->frame = frame;
    c->x = x;
    c->y = y;
  }
  draw_frame_at(img, frame, x, y);
}

void draw_rect(float x, float y, float w, float h) {
  if (DrawCall* c = log_call(DRAW_RECT)) {
    c->x = x;
    c->y = y;
    c->x2 = w;
    c->y2 = h;
  }
  fill_placement(place(Box{w, h, 0, 0}, current_transform(x, y)));
}

void draw_line(float x1, float y1, float x2, float y2) {
  if (DrawCall* c = log_call(DRAW_LINE)) {
    c->x = x1;
    c->y = y1;
    c->x2 = x2;
    c->y2 = y2;
  }
  draw_line_pixels(current_transform(x1, y1), x2, y2);
}

void grab_image(Image& img, int x, int y, int frame) {
  if (DrawCall* c = log_call(DRAW_GRAB)) {
    c->image = &img;
    c->frame = frame;
    c->x = x;
    c->y = y;
  }
  if (!frame_ok(img, frame)) return;
  grab_into(img, frame, x, y);
  apply_mask(img, frame);  // only masked images change
}

bool images_collide(const Image& a, int ax, int ay, int aframe, const Image& b, int bx, int by, int bframe) {
  if (!frame_ok(a, aframe) || !frame_ok(b, bframe)) return false;
  return placed_frames_collide(a, aframe, place(frame_box(a), current_transform(ax, ay)),
                               b, bframe, place(frame_box(b), current_transform(bx, by)));
}

void draw_text(const std::string& text, float x, float y) {
  if (!g_glyphs_as_images) {
    if (DrawCall* c = log_call(DRAW_TEXT)) {
      c->x = x;
      c->y = y;
      c->text = text;
      c->font = current_font();
    }
  }
  lay_out_text(text, x, y, [](const Image& glyph, double gx, double gy) {
    if (g_glyphs_as_images) {
      if (DrawCall* c = log_call(DRAW_IMAGE)) {
        c->image = &glyph;
        c->x = gx;
        c->y = gy;
      }
    }
    draw_frame_at(glyph, 0, gx, gy);
  });
}

}  // namespace gfx
