// The game's sound effects and the looping factory sound.
#pragma once
#include "platform/sound/sound.h"

extern sound::ChannelRef factory_channel;

int play_sound(const sound::SoundRef& sound);
int start_factory_loop();
