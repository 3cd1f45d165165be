// WebDevice: the SDL parts joined up for a page.
#include "platform/web/web_device.h"

#include <SDL2/SDL.h>
#include <emscripten/emscripten.h>

#include <cstdio>

#include "platform/sdl/keymap.h"
#include "platform/sdl/window_picture.h"
#include "platform/web/web_page.h"

namespace plat {

WebDevice::WebDevice(void (*on_page_hidden)()) : on_page_hidden_(on_page_hidden) {
  SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
  // SDL would sleep inside every swap and every delay on its own; the
  // device decides when the program waits and for what.
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
  // SDL would make every touch a left click; the fingers are read here instead.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
}

WebDevice::~WebDevice() {
  close_audio();
  close_display();
  SDL_Quit();
}

// The page's own title stays; the game's name is already on it.
void WebDevice::set_title(const std::string&) {}

// The canvas is an SDL window only for its input and size: no renderer, so
// the page's module carries none of SDL's drawing code; the picture is drawn
// over it (web_page.h).
bool WebDevice::open_display(int width, int height) {
  close_display();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "Gobblestamp: cannot open a display (%s)\n", SDL_GetError());
    return false;
  }
  // Resizable: the page's CSS sizes the canvas. Not full screen: that needs a click.
  window_ = SDL_CreateWindow("Gobblestamp", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_RESIZABLE);
  if (!window_) {
    std::fprintf(stderr, "Gobblestamp: cannot open a display (%s)\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  width_ = width;
  height_ = height;
  rgba_.assign(size_t(width) * size_t(height), 0);
  web::open_picture(width, height);
  // After SDL's own listeners, so that a wait woken by the page being hidden
  // finds SDL's news of it already queued.
  web::listen();
  sdl_.display_opened();
  return true;
}

void WebDevice::close_display() {
  web::stop_listening();
  sdl_.close_display();
  if (!window_) return;
  web::close_picture();
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WebDevice::present(const uint32_t* pixels, bool vsync) {
  // The canvas shows what was drawn once the program gives control back, on
  // the animation frame.
  if (window_) {
    // 0x00RRGGBB to the canvas's bytes R, G, B, A (0xAABBGGRR read as a word).
    const size_t n = rgba_.size();
    uint32_t* out = rgba_.data();
    for (size_t i = 0; i < n; ++i) {
      const uint32_t p = pixels[i];
      out[i] = 0xff000000u | (p & 0x0000ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
    }
    web::show_picture(out, width_, height_);
  }
  if (vsync) {
    web::wait_for_animation_frame();
  } else {
    web::wait(0);
  }
  after_wait();
}

// Every wait passes time: without sound the clock brings the mix up to it.
void WebDevice::after_wait() {
  sdl_.clock();
  if (web::take_page_hidden() && on_page_hidden_ && window_) on_page_hidden_();
}

void WebDevice::show_pointer(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

// Where the picture is in the canvas, in CSS pixels (the mouse's).
Point WebDevice::to_logical(int wx, int wy) const { return WindowPicture{window_, width_, height_}.to_logical(wx, wy); }

// A page cannot move the system pointer: the game's own pointer is placed,
// and the next move of the mouse takes it back to where the mouse is.
Point WebDevice::warp_pointer(int x, int y) { return WindowPicture{window_, width_, height_}.warp(x, y); }

void WebDevice::translate(const SDL_Event& e, std::vector<Event>& out) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Alt+Enter is the page's (full screen); the key itself means nothing to the game.
      if (int vk = vk_from_scancode(e.key.keysym.scancode))
        out.push_back(Event::key(vk, e.type == SDL_KEYDOWN, e.key.repeat != 0));
      break;
    case SDL_MOUSEMOTION: {
      Point p = to_logical(e.motion.x, e.motion.y);
      out.push_back(Event::pointer(p.x, p.y));
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (int b = mouse_button_from_sdl(e.button.button)) {
        Point p = to_logical(e.button.x, e.button.y);
        out.push_back(Event::pointer(p.x, p.y));
        out.push_back(Event::button(b, e.type == SDL_MOUSEBUTTONDOWN));
      }
      break;
    case SDL_FINGERDOWN:
      touch_.down(int64_t(e.tfinger.fingerId), finger_at(e.tfinger), e.tfinger.timestamp, out);
      break;
    case SDL_FINGERMOTION:
      touch_.move(int64_t(e.tfinger.fingerId), finger_at(e.tfinger), out);
      break;
    case SDL_FINGERUP:
      touch_.up(int64_t(e.tfinger.fingerId), finger_at(e.tfinger), e.tfinger.timestamp, out);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: sdl_.focus.focused = true; break;
        // A finger held while the page lost the focus may never be lifted.
        case SDL_WINDOWEVENT_FOCUS_LOST: sdl_.focus.focused = false; touch_.clear(); break;
        // Another tab in front: as good as minimised.
        case SDL_WINDOWEVENT_HIDDEN: sdl_.focus.minimised = true; touch_.clear(); break;
        case SDL_WINDOWEVENT_SHOWN: sdl_.focus.minimised = false; break;
        default: return;
      }
      sdl_.focus.update(out);
      break;
    default:
      break;
  }
}

// SDL reports a finger across the canvas from 0 to 1, whatever its size.
Point WebDevice::finger_at(const SDL_TouchFingerEvent& f) const {
  int w = 0, h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  return to_logical(int(f.x * float(w)), int(f.y * float(h)));
}

void WebDevice::poll_events(std::vector<Event>& out) {
  if (!window_) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) translate(e, out);
  // The page's own controls (the pause button) press and release a key.
  while (int vk = web::take_page_key()) {
    out.push_back(Event::key(vk, true));
    out.push_back(Event::key(vk, false));
  }
}

void WebDevice::wait_events(int timeout_ms, std::vector<Event>& out) {
  // Events arrive only while the page has control; the wait ends early when
  // the page is shown again or gains the focus.
  web::wait(timeout_ms);
  after_wait();
  poll_events(out);
}

uint32_t WebDevice::millisecs() { return uint32_t(sdl_.clock()); }

void WebDevice::delay(int ms) {
  if (ms <= 0) return;
  emscripten_sleep(unsigned(ms));
  after_wait();
}

// A browser shows a gamepad to a page only after one of its buttons has been
// pressed there, which is seldom before the game starts: the first pad that
// appears becomes port 0 while there is none.
void WebDevice::adopt_gamepads() {
  if (!sdl_.joysticks_ready || sdl_.joysticks.count() > 0) return;
  SDL_JoystickUpdate();
  if (SDL_NumJoysticks() > 0) sdl_.joysticks.open_all();
}

int WebDevice::joystick_count() {
  adopt_gamepads();
  return sdl_.joysticks.count();
}

JoySample WebDevice::joystick_sample(int port) {
  adopt_gamepads();
  return sdl_.joysticks.sample(port);
}

void WebDevice::open_audio() {
  std::string error;
  if (!sdl_.open_audio(error)) std::fprintf(stderr, "Gobblestamp: %s\n", error.c_str());
}

void WebDevice::close_audio() { sdl_.close_audio(); }

}  // namespace plat
