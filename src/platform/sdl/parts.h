// The SDL parts a device joins up, and what every SDL device does with them
// alike: the joysticks enumerated when the display opens and closed with it,
// and the sound output, with the channels run by the clock when there is none.
// The desktop and the browser devices differ only in how they wait, what they
// report and how they read events.
#pragma once
#include <cstdint>
#include <string>

#include "platform/sdl/audio_output.h"
#include "platform/sdl/display.h"
#include "platform/sdl/events.h"
#include "platform/sdl/joystick.h"
#include "platform/sound/clocked_mixer.h"

namespace plat {

struct SdlParts {
  SdlDisplay display;
  SdlJoysticks joysticks;
  SdlAudio audio;
  sound::ClockedMixer silent_mix;   // runs the channels by the clock when there is no sound output
  FocusTracker focus;
  bool joysticks_ready = false;

  // Once the display is open: focus starts afresh and the joysticks are
  // enumerated, once (ones plugged in later are not seen).
  void display_opened();
  // The joysticks, then the display.
  void close_display();
  // SDL's milliseconds; every reading brings the silent mix up to the time.
  uint64_t clock();
  // False, with the reason in `error`, when there is no sound output: the
  // channels then run by the clock.
  bool open_audio(std::string& error);
  void close_audio();
};

}  // namespace plat
