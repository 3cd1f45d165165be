/*
 * Maps from the window's current size on every call, so a resize takes effect at once; warp clamps
 * its target into the picture, moves the pointer there and returns the logical pixel that pointer
 * reads as.
 */
#include "platform/sdl/window_picture.h"

#include <SDL2/SDL.h>

namespace plat {

PictureRect WindowPicture::rect() const {
  int w = 0, h = 0;
  if (window) SDL_GetWindowSize(window, &w, &h);
  return fit_picture(w, h, logical_w, logical_h);
}

Point WindowPicture::to_logical(int wx, int wy) const {
  return window_to_logical(rect(), logical_w, logical_h, wx, wy);
}

Point WindowPicture::warp(int x, int y) const {
  const Point l{SDL_clamp(x, 0, logical_w - 1), SDL_clamp(y, 0, logical_h - 1)};
  const PictureRect r = rect();
  if (!window || r.w <= 0 || r.h <= 0) return l;
  const Point w = logical_to_window(r, logical_w, logical_h, l.x, l.y);
  SDL_WarpMouseInWindow(window, w.x, w.y);
  // Read back rather than returning l: in a picture smaller than logical size, the middle pixel
  // may map to a neighbour.
  return to_logical(w.x, w.y);
}

}  // namespace plat
