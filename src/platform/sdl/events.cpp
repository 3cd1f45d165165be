// SDL events -> the device's plain events.
#include "platform/sdl/events.h"

#include <SDL2/SDL.h>

#include "platform/sdl/display.h"
#include "platform/sdl/keymap.h"

namespace plat {

// Active is recomputed from both flags, and an event goes out only when it changes. For example,
// minimising a focused window sends one focus(false), and a later focus-lost sends nothing more.
void FocusTracker::update(std::vector<Event>& out) {
  bool now = focused && !minimised;
  if (now == active) return;
  active = now;
  out.push_back(Event::focus(active));
}

// Any other SDL button reads 0. translate_event then drops that click entirely, including its
// pointer position.
int mouse_button_from_sdl(int sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 3;
    default: return 0;
  }
}

namespace {

void on_key(const SDL_KeyboardEvent& k, SdlDisplay& display, FocusTracker& focus, std::vector<Event>& out) {
  bool down = k.type == SDL_KEYDOWN;
  const size_t sc = size_t(k.keysym.scancode);
  // Scancodes at 512 or above are never marked and pass straight through. For a marked key, the
  // key-down is swallowed, and the key-up clears the mark and continues below as an ordinary
  // release.
  if (sc < focus.held_at_focus.size() && focus.held_at_focus[sc]) {
    if (down) return;   // held since before the focus came back: not a press
    focus.held_at_focus.reset(sc);
  }
  // Either Enter key with either Alt toggles once on the first down, ignoring repeats. Both the
  // down and the up are swallowed, so the game never sees this Enter.
  bool enter = k.keysym.scancode == SDL_SCANCODE_RETURN || k.keysym.scancode == SDL_SCANCODE_KP_ENTER;
  if (enter && (k.keysym.mod & KMOD_ALT)) {
    if (down && !k.repeat) display.toggle_fullscreen();
    return;
  }
  // 0 means the key has no mapping, and it is dropped.
  int vk = vk_from_scancode(k.keysym.scancode);
  if (vk) out.push_back(Event::key(vk, down, k.repeat != 0));
}

// to_logical clamps, so a position over the bars reports the nearest edge pixel of the picture.
void on_pointer(SdlDisplay& display, int wx, int wy, std::vector<Event>& out) {
  Point p = display.to_logical(wx, wy);
  out.push_back(Event::pointer(p.x, p.y));
}

void on_window(const SDL_WindowEvent& w, FocusTracker& focus, std::vector<Event>& out) {
  switch (w.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED: {
      // The keyboard state already holds whatever the system re-reported
      // with the focus; its key-downs are queued behind this event.
      focus.focused = true;
      int n = 0;
      const Uint8* keys = SDL_GetKeyboardState(&n);
      // Cleared first, so only the keys held at this moment are marked.
      focus.held_at_focus.reset();
      for (int i = 0; i < n && size_t(i) < focus.held_at_focus.size(); i++)
        if (keys[i]) focus.held_at_focus.set(size_t(i));
      break;
    }
    case SDL_WINDOWEVENT_FOCUS_LOST: focus.focused = false; break;
    case SDL_WINDOWEVENT_MINIMIZED: focus.minimised = true; break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: focus.minimised = false; break;
    // Other window events, such as a resize or move, skip update. The display has already handled
    // them.
    default: return;
  }
  focus.update(out);
}

}  // namespace

void translate_event(const SDL_Event& e, SdlDisplay& display, FocusTracker& focus, std::vector<Event>& out) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      on_key(e.key, display, focus, out);
      break;
    case SDL_MOUSEMOTION:
      on_pointer(display, e.motion.x, e.motion.y, out);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (int b = mouse_button_from_sdl(e.button.button)) {
        // The pointer event goes first, so the button acts at the click's own position.
        on_pointer(display, e.button.x, e.button.y, out);
        out.push_back(Event::button(b, e.type == SDL_MOUSEBUTTONDOWN));
      }
      break;
    case SDL_WINDOWEVENT:
      // The display sees window events before the focus tracker does.
      display.on_event(e);
      on_window(e.window, focus, out);
      break;
    case SDL_RENDER_DEVICE_RESET:
      display.on_event(e);
      break;
    case SDL_QUIT:
      out.push_back(Event::close());
      break;
    default:
      break;
  }
}

}  // namespace plat
