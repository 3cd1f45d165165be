// Effects are fire-and-forget, each on a channel of its own; the factory loop
// has the one reserved channel and is loaded afresh for every game, so each
// game hears it from its start.
#include "audio/sounds.h"

#include "platform/sound/sound.h"
#include "screens/screens.h"

sound::ChannelRef factory_channel;

int play_sound(const sound::SoundRef& sound) {
  sound::ChannelRef ch = sound::cue_sound(sound);
  if (!ch) return 0;
  sound::set_volume(*ch, sound_volume);
  sound::resume(*ch);
  return 0;
}

int start_factory_loop() {
  sound::SoundRef loop = sound::load_sound("data\\factory.ogg", true);
  // The old channel is let go unstopped: every way out of play stopped it already.
  factory_channel = sound::cue_sound(loop);
  if (!factory_channel) factory_channel = sound::idle_channel();
  sound::set_volume(*factory_channel, factory_volume);
  sound::resume(*factory_channel);
  return 0;
}
