// The desktop window and how the logical picture is shown in it.
//
// The window covers the desktop at its own resolution (no mode change) and
// shows the picture centred at its aspect ratio with black bars. Pixels stay
// sharp and even: the picture is first enlarged by a whole factor with
// nearest sampling, then fitted smoothly into its rectangle, or shown at a
// whole factor directly when that fills the rectangle exactly. Full screen
// and a resizable window can be swapped; a minimised full-screen window comes
// back full-screen.
//
// Two ways to draw it. With a graphics card, OpenGL scales the picture and
// waits for the refresh. Where OpenGL would itself run on the CPU (Mesa's
// llvmpipe and kin: virtual machines, remote desktops, old laptops) or is
// missing, our own scaler writes the picture into the window's framebuffer
// (shared memory with the X server), and each frame sends only the rows of
// the picture that changed; that costs a fraction of the software
// rasteriser's work. Nothing there waits for the refresh, so the clock paces. GOBBLESTAMP_PRESENT=gl or
// =framebuffer picks one (for comparing the two).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <SDL2/SDL_rect.h>

#include "platform/sdl/layout.h"
#include "platform/sdl/sharp_scaler.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace plat {

// SDL falls back to its invisible video drivers when no display is reachable;
// those count only when asked for by name (SDL_VIDEODRIVER, a list allowed).
bool video_driver_acceptable(const char* chosen, const char* requested);

// How the window starts. A page's canvas is a window that the page's CSS
// sizes: not full-screen (a page may go full-screen only on a user's
// gesture), with its pixels at the device's pixel ratio.
struct WindowStyle {
  bool fullscreen = true;
  bool high_dpi = false;
};

class SdlDisplay {
 public:
  ~SdlDisplay() { close(); }
  // False, with `error` set to one line, when no usable display exists.
  bool open(const std::string& title, int logical_w, int logical_h, std::string& error,
            const WindowStyle& style = {});
  void close();
  bool is_open() const { return window_ != nullptr; }

  void set_title(const std::string& title);
  void present(const uint32_t* pixels, bool vsync);
  // False for a software rasteriser: its presents never wait for a refresh,
  // yet at a large size take about one refresh period of work, which a
  // measurement of the refresh would mistake for one.
  bool can_wait_for_refresh() const { return (gl_ && !software_gl_) || d3d_; }
  // True when the picture goes through the window's framebuffer and our scaler.
  bool draws_on_cpu() const { return framebuffer_; }
  void show_pointer(bool visible);
  // Moves the system pointer onto logical pixel (x, y), clamped to the
  // picture; returns the logical pixel it now points at.
  Point warp_pointer(int x, int y);
  // A window position (mouse events) as a logical pixel, clamped.
  Point to_logical(int wx, int wy) const;
  // Where the picture is, in window coordinates.
  PictureRect picture_in_window() const;

  void toggle_fullscreen();
  bool fullscreen() const { return want_fullscreen_; }
  void on_event(const SDL_Event& e);   // window and render events
  SDL_Window* window() const { return window_; }   // for tests and tools

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* picture_ = nullptr;    // the logical picture, as given
  SDL_Texture* enlarged_ = nullptr;   // the whole-factor enlargement
  int logical_w_ = 0, logical_h_ = 0;
  int enlarged_factor_ = 0;
  int vsync_ = -1;                    // as last asked for; -1 not yet
  bool gl_ = false;                   // an OpenGL renderer: the only kind that can wait
  bool software_gl_ = false;          // ... drawn by the CPU (llvmpipe and the like)
  bool d3d_ = false;                  // a Direct3D renderer (Windows): it can wait too
  bool want_fullscreen_ = true;
  int windowed_w_ = 0, windowed_h_ = 0;
  bool framebuffer_ = false;          // drawn by our scaler into the window's framebuffer
  bool framebuffer_stale_ = true;     // the bars (or everything) must be painted and sent again
  const void* framebuffer_pixels_ = nullptr;   // to notice a framebuffer made again
  SharpScaler scaler_;
  std::vector<uint32_t> converted_;   // for a framebuffer of another pixel format
  std::vector<SDL_Rect> sent_rects_;  // the rows sent this frame, kept to spare an allocation a frame

  void note_renderer();   // what kind of renderer renderer_ is
  bool use_framebuffer();
  void present_framebuffer(const uint32_t* pixels);
  bool make_textures();
  void drop_textures();
  SDL_Texture* enlarged(int factor);
  void choose_windowed_size();
  void set_vsync(bool on);
  static bool is_software_gl();
};

}  // namespace plat
