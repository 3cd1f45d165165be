// Window, renderer, scaling and presentation.
#include "platform/sdl/display.h"

#include <SDL2/SDL.h>

#include <cctype>
#include <cstring>
#include <vector>

#include "platform/sdl/icon.h"
#include "platform/sdl/quiet_stderr.h"
#include "platform/sdl/window_picture.h"

namespace plat {
namespace {

bool same_name(const char* a, size_t alen, const char* b) {
  if (std::strlen(b) != alen) return false;
  for (size_t i = 0; i < alen; ++i)
    if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i])) return false;
  return true;
}

void set_icon(SDL_Window* w) {
  std::vector<uint32_t> px = window_icon_pixels();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), ICON_SIZE, ICON_SIZE, 32,
                                                      ICON_SIZE * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return;
  SDL_SetWindowIcon(w, s);
  SDL_FreeSurface(s);
}

}  // namespace

bool video_driver_acceptable(const char* chosen, const char* requested) {
  if (!chosen) return false;
  if (SDL_strcasecmp(chosen, "offscreen") != 0 && SDL_strcasecmp(chosen, "dummy") != 0) return true;
  if (!requested) return false;
  for (const char* p = requested; *p;) {
    const char* end = std::strchr(p, ',');
    size_t len = end ? size_t(end - p) : std::strlen(p);
    if (same_name(p, len, chosen)) return true;
    p += len + (end ? 1 : 0);
  }
  return false;
}

bool SdlDisplay::open(const std::string& title, int logical_w, int logical_h, std::string& error,
                      const WindowStyle& style) {
  close();
  logical_w_ = logical_w;
  logical_h_ = logical_h;
  // Alt+Tab must not iconify the game, and the window manager's compositor
  // keeps out of the way of a full-screen window.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "1");
  int init = 0;
  {
    QuietStderr quiet;   // the Wayland library complains aloud when it finds no session
    init = SDL_InitSubSystem(SDL_INIT_VIDEO);
  }
  if (init != 0) {
    error = std::string("cannot open a display (") + SDL_GetError() + ")";
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!video_driver_acceptable(driver, SDL_GetHint(SDL_HINT_VIDEODRIVER))) {
    error = std::string("cannot open a display (no X11 or Wayland desktop reachable; SDL offered only its "
                        "invisible \"") + (driver ? driver : "?") + "\" driver)";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  // The way to draw (see the header): as asked, else by what OpenGL is.
  const char* asked = SDL_getenv("GOBBLESTAMP_PRESENT");
  const bool ask_gl = asked && SDL_strcasecmp(asked, "gl") == 0;
  const bool ask_framebuffer = asked && SDL_strcasecmp(asked, "framebuffer") == 0;
  const bool x11 = SDL_strcasecmp(driver, "x11") == 0;
  choose_windowed_size();
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (style.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (style.high_dpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  const int w = style.fullscreen ? windowed_w_ : logical_w, h = style.fullscreen ? windowed_h_ : logical_h;
  // On X11 the window is made for OpenGL from the start: the renderer then
  // need not make it again, and where OpenGL cannot be loaded the window is
  // made without and kept (SDL's remaking would have torn it down).
  if (x11 && !ask_framebuffer)
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               flags | SDL_WINDOW_OPENGL);
  if (!window_) window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  const bool try_renderer =
      window_ && !ask_framebuffer && (!x11 || (SDL_GetWindowFlags(window_) & SDL_WINDOW_OPENGL));
  if (try_renderer) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  note_renderer();
  if (window_ && !ask_gl && (!renderer_ || software_gl_)) {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    framebuffer_ = use_framebuffer();
    if (!framebuffer_ && try_renderer)   // no framebuffer here (Wayland): OpenGL after all
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  }
  if (window_ && !framebuffer_ && !renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!window_ || (!framebuffer_ && (!renderer_ || !make_textures()))) {
    error = std::string("cannot open a display (") + SDL_GetError() + ")";
    close();
    return false;
  }
  note_renderer();
  want_fullscreen_ = style.fullscreen;
  set_icon(window_);
  if (framebuffer_) {
    if (SDL_Surface* s = SDL_GetWindowSurface(window_)) {
      SDL_FillRect(s, nullptr, 0);
      SDL_UpdateWindowSurface(window_);
    }
  } else {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
  }
  return true;
}

// The window's own framebuffer rather than SDL's stand-in for it drawn with
// a renderer (that would be OpenGL on the CPU again). False where the video
// driver has none.
bool SdlDisplay::use_framebuffer() {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  framebuffer_stale_ = true;
  return s != nullptr;
}

void SdlDisplay::note_renderer() {
  SDL_RendererInfo info;
  const bool known = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0;
  gl_ = known && SDL_strncmp(info.name, "opengl", 6) == 0;
  d3d_ = known && SDL_strncmp(info.name, "direct3d", 8) == 0;
  software_gl_ = gl_ && is_software_gl();
}

// Mesa's CPU rasterisers name themselves in the OpenGL renderer string.
bool SdlDisplay::is_software_gl() {
  using GetString = const unsigned char* (*)(unsigned);
  auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!get_string || !SDL_GL_GetCurrentContext()) return false;
  const unsigned char* name = get_string(0x1F01);   // GL_RENDERER
  if (!name) return false;
  const char* text = reinterpret_cast<const char*>(name);
  for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
    if (SDL_strstr(text, cpu)) return true;
  return false;
}

void SdlDisplay::close() {
  bool was_open = window_ != nullptr;
  drop_textures();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);   // the framebuffer goes with it
  renderer_ = nullptr;
  window_ = nullptr;
  vsync_ = -1;
  gl_ = software_gl_ = framebuffer_ = false;
  framebuffer_stale_ = true;
  framebuffer_pixels_ = nullptr;
  scaler_ = SharpScaler();
  converted_.clear();
  if (was_open) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlDisplay::set_title(const std::string& title) {
  if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

bool SdlDisplay::make_textures() {
  picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, logical_w_,
                               logical_h_);
  if (!picture_) return false;
  SDL_SetTextureBlendMode(picture_, SDL_BLENDMODE_NONE);
  return true;
}

void SdlDisplay::drop_textures() {
  if (enlarged_) SDL_DestroyTexture(enlarged_);
  if (picture_) SDL_DestroyTexture(picture_);
  enlarged_ = picture_ = nullptr;
  enlarged_factor_ = 0;
}

// The enlargement target for `factor`, made on first use; null if the
// renderer cannot draw into textures (then the fit is smooth from 1x).
SDL_Texture* SdlDisplay::enlarged(int factor) {
  if (enlarged_factor_ == factor) return enlarged_;
  if (enlarged_) SDL_DestroyTexture(enlarged_);
  enlarged_ = nullptr;
  enlarged_factor_ = factor;
  if (!SDL_RenderTargetSupported(renderer_)) return nullptr;
  enlarged_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                logical_w_ * factor, logical_h_ * factor);
  if (enlarged_) {
    SDL_SetTextureBlendMode(enlarged_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
  }
  return enlarged_;
}

void SdlDisplay::present(const uint32_t* pixels, bool vsync) {
  if (framebuffer_) {
    present_framebuffer(pixels);
    return;
  }
  if (!renderer_) return;
  SDL_UpdateTexture(picture_, nullptr, pixels, logical_w_ * 4);
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  PictureRect r = fit_picture(ow, oh, logical_w_, logical_h_);
  ScalePlan plan = plan_scale(r, logical_w_, logical_h_);

  SDL_Texture* shown = picture_;
  bool smooth = plan.smooth_fit;
  if (plan.smooth_fit && plan.prescale > 1) {
    if (SDL_Texture* big = enlarged(plan.prescale)) {
      SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
      SDL_SetRenderTarget(renderer_, big);
      SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
      SDL_SetRenderTarget(renderer_, nullptr);
      shown = big;
    }
  }
  if (shown == picture_) SDL_SetTextureScaleMode(picture_, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);

  // Clearing paints the whole output, bars included; the picture goes on top.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_Rect dst{r.x, r.y, r.w, r.h};
  SDL_RenderCopy(renderer_, shown, nullptr, &dst);

  set_vsync(vsync);
  SDL_RenderPresent(renderer_);
}

// Everything is painted and sent only when the framebuffer is new, resized
// or uncovered; otherwise only the picture's rows that changed.
void SdlDisplay::present_framebuffer(const uint32_t* pixels) {
  SDL_Surface* s = SDL_GetWindowSurface(window_);   // made again by SDL after a resize
  if (!s) return;
  if (s->pixels != framebuffer_pixels_) framebuffer_stale_ = true;
  framebuffer_pixels_ = s->pixels;
  if (scaler_.prepare(logical_w_, logical_h_, s->w, s->h)) framebuffer_stale_ = true;
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
  const Uint32 format = s->format->format;
  const bool direct = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
  uint32_t* target = static_cast<uint32_t*>(s->pixels);
  int pitch = s->pitch;
  if (!direct) {
    // Another layout: drawn in ours, then converted (never seen on X11).
    const size_t size = size_t(s->w) * size_t(s->h);
    if (converted_.size() != size) converted_.assign(size, 0), framebuffer_stale_ = true;
    target = converted_.data();
    pitch = s->w * 4;
  }
  if (framebuffer_stale_) {
    scaler_.forget();
    scaler_.paint_bars(target, pitch);
  }
  const std::vector<SharpScaler::Rows>& rows = scaler_.scale_changes(pixels, logical_w_, target, pitch);
  if (!direct) SDL_ConvertPixels(s->w, s->h, SDL_PIXELFORMAT_RGB888, target, pitch, format, s->pixels, s->pitch);
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  if (framebuffer_stale_) {
    if (SDL_UpdateWindowSurface(window_) == 0) framebuffer_stale_ = false;
    return;
  }
  const PictureRect& r = scaler_.rect();
  sent_rects_.clear();
  for (const SharpScaler::Rows& span : rows) sent_rects_.push_back(SDL_Rect{r.x, span.first, r.w, span.end - span.first});
  // One call a frame, with no rectangle when nothing changed: a frame stays
  // a frame to anyone counting them (tools/xvfb_check.sh counts these calls).
  SDL_UpdateWindowSurfaceRects(window_, sent_rects_.data(), int(sent_rects_.size()));
}

// Waiting for the refresh is asked of OpenGL itself. SDL's own switch would,
// where the driver cannot wait, make presents sleep to imitate a display's
// rate; the pacing would then believe in a refresh that is not there and run
// at whatever rate SDL imitates. Where nothing truly waits, presents return
// at once and the pacing falls back to the clock, as it should.
void SdlDisplay::set_vsync(bool on) {
  int want = on ? 1 : 0;
  if (want == vsync_) return;
  vsync_ = want;
  if (d3d_) {
    // SDL's Windows renderers hand the interval to Direct3D, which truly waits.
    SDL_RenderFlush(renderer_);
    SDL_RenderSetVSync(renderer_, want);
    return;
  }
  if (!gl_ || !SDL_GL_GetCurrentContext()) return;
  SDL_RenderFlush(renderer_);   // what was drawn goes out under the old setting
  if (SDL_GL_SetSwapInterval(want) != 0 && want) SDL_GL_SetSwapInterval(0);
}

int SdlDisplay::refresh_rate_hz() const {
  if (!window_) return 0;
  const int index = SDL_GetWindowDisplayIndex(window_);
  SDL_DisplayMode mode;
  if (index < 0 || SDL_GetCurrentDisplayMode(index, &mode) != 0) return 0;
  return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

void SdlDisplay::show_pointer(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

PictureRect SdlDisplay::picture_in_window() const { return WindowPicture{window_, logical_w_, logical_h_}.rect(); }

Point SdlDisplay::to_logical(int wx, int wy) const {
  return WindowPicture{window_, logical_w_, logical_h_}.to_logical(wx, wy);
}

Point SdlDisplay::warp_pointer(int x, int y) { return WindowPicture{window_, logical_w_, logical_h_}.warp(x, y); }

// A window size for leaving full screen: the largest whole multiple of the
// picture that fits the desktop's usable area, else three quarters of it.
void SdlDisplay::choose_windowed_size() {
  windowed_w_ = logical_w_;
  windowed_h_ = logical_h_;
  SDL_Rect area;
  if (SDL_GetDisplayUsableBounds(0, &area) != 0 || area.w <= 0 || area.h <= 0) return;
  const int margin = 64;   // the window manager's title bar and frame
  int k = SDL_min((area.w - margin) / logical_w_, (area.h - margin) / logical_h_);
  if (k >= 1) {
    windowed_w_ = logical_w_ * k;
    windowed_h_ = logical_h_ * k;
  } else {
    PictureRect r = fit_picture(area.w * 3 / 4, area.h * 3 / 4, logical_w_, logical_h_);
    windowed_w_ = SDL_max(r.w, 1);
    windowed_h_ = SDL_max(r.h, 1);
  }
}

void SdlDisplay::toggle_fullscreen() {
  if (!window_) return;
  want_fullscreen_ = !want_fullscreen_;
  if (want_fullscreen_) {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowSize(window_, windowed_w_, windowed_h_);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
}

void SdlDisplay::on_event(const SDL_Event& e) {
  if (!window_) return;
  if (e.type == SDL_RENDER_DEVICE_RESET) {
    if (!renderer_) return;
    // The renderer lost its textures; make them again.
    drop_textures();
    make_textures();
    return;
  }
  if (e.type != SDL_WINDOWEVENT || e.window.windowID != SDL_GetWindowID(window_)) return;
  switch (e.window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
      // Uncovered: sent again whole at once, as no frame may come while the
      // game is in the background; else by the next frame.
      if (framebuffer_ && !framebuffer_stale_ && SDL_UpdateWindowSurface(window_) == 0) break;
      framebuffer_stale_ = true;
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      framebuffer_stale_ = true;
      if (!want_fullscreen_ && !(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN)) {
        windowed_w_ = e.window.data1;
        windowed_h_ = e.window.data2;
      }
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
      // Coming back from the task bar: a full-screen window stays full-screen.
      if (want_fullscreen_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) !=
                                  SDL_WINDOW_FULLSCREEN_DESKTOP)
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
      break;
    default:
      break;
  }
}

}  // namespace plat
