// The runner: the real game on the headless device, driven by a script whose
// commands take effect as frames are presented, writing the pictures, states
// and trace the script asks for. gobblestamp-headless runs a script read from
// a file; the soak tool starts from a small script and adds commands as the
// game goes. There is one runner per process: the game's frame hook is a plain
// function.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless/headless_device.h"
#include "script.h"

namespace headless {

// A run presenting more frames than this stops with exit code 1 (a script
// that never lets the game end).
inline uint64_t frame_limit = 10000000;

plat::HeadlessDevice& device();

// Takes the script to run, named `path` in messages, and opens its trace.
// False, with a message on stderr, when the trace cannot be written.
bool load(const std::string& path, Script script);

// Adds commands to be acted on at frame `frame`, after those the script
// already has for it; a frame already passed is refused (false). Moments acted
// on are let go here, so a tool adding commands for hours holds no more than
// the ones still ahead.
bool add(uint64_t frame, const std::vector<Command>& commands);

// Called at every presented frame once the script's commands for it are
// queued; commands it adds for the current frame are acted on at once.
void set_frame_step(std::function<void()> step);

// Sets the device up as the script's header asks, acts on `at 0` and runs the
// game; returns run_game's code. The script's `end` and its errors end the
// process through finish().
int run();

// Writes the trace's exit line and ends the process with `code` at once.
[[noreturn]] void finish(int code);

}  // namespace headless
