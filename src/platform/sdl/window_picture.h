// The logical picture in an SDL window of any size: where it sits, the mouse
// mapped into it, and the system pointer put on one of its pixels. The
// desktop display and the browser's input canvas share it, so the two map
// the pointer alike.
#pragma once

#include "platform/sdl/layout.h"

struct SDL_Window;

namespace plat {

struct WindowPicture {
  SDL_Window* window = nullptr;   // none: an empty rectangle, and no pointer to move
  int logical_w = 0, logical_h = 0;

  PictureRect rect() const;
  Point to_logical(int wx, int wy) const;
  // Moves the system pointer to the middle of logical pixel (x, y), clamped
  // into the picture; returns where it reads back.
  Point warp(int x, int y) const;
};

}  // namespace plat
