// The translation of SDL events into the device's plain events: keys by
// virtual-key code, mouse buttons 1 left / 2 right / 3 middle, the pointer in
// logical pixels, focus and close. Window events the display handles itself;
// Alt+Enter swaps full screen and window and is not passed on as a key.
#pragma once
#include <bitset>
#include <vector>

#include "platform/device.h"

union SDL_Event;

namespace plat {

class SdlDisplay;

// Active means focused and not minimised; each change becomes a focus event.
// On gaining focus some systems send a fresh key-down for a modifier that was
// already held (Control after a Ctrl+Alt+arrow desktop switch): such keys are
// remembered then and read as up until released and pressed again.
struct FocusTracker {
  bool focused = true, minimised = false, active = true;
  std::bitset<512> held_at_focus;   // by SDL scancode
  void update(std::vector<Event>& out);
};

void translate_event(const SDL_Event& e, SdlDisplay& display, FocusTracker& focus, std::vector<Event>& out);

// SDL numbers the middle button 2 and the right 3; the game's order is
// 1 left, 2 right, 3 middle. 0 for buttons it does not know.
int mouse_button_from_sdl(int sdl_button);

}  // namespace plat
