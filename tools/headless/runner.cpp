// The runner's frame step: at each presented frame the script's outputs for it
// are written, then its inputs queued; the trace records presentations, sounds,
// factory-loop operations, pointer moves, saved files and the exit.
#include "runner.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "audio/sounds.h"
#include "outputs.h"
#include "platform/sound/sound.h"
#include "platform/files/files.h"
#include "platform/host/host.h"
#include "shell/game.h"

namespace headless {
namespace {

// The runner's state is process-wide. `next_moment` indexes the first moment not yet acted on, and
// `frame_step` is empty unless a tool sets one.
std::string script_path;
Script script;
size_t next_moment = 0;
plat::HeadlessDevice dev;
Trace trace;
std::function<void()> frame_step;

// Reports in the same SCRIPT:LINE form as parse errors, then ends through `finish` so the trace
// still gets its exit line.
[[noreturn]] void script_error(int line, const std::string& message) {
  std::fprintf(stderr, "%s:%d: %s\n", script_path.c_str(), line, message.c_str());
  finish(2);
}

// Shots take `dev.last_frame()`, the frame just presented, and any write failure ends the whole
// run with code 2.
void write_outputs(const Moment& m) {
  for (const Command& c : m.commands) {
    if (c.kind == CMD_SHOT && !write_shot(c.file, dev.last_frame()))
      script_error(c.line, "cannot write the picture '" + c.file + "'");
    if (c.kind == CMD_STATE && !write_state(c.file, dev))
      script_error(c.line, "cannot write the state '" + c.file + "'");
  }
}

// `now` is read for each command, so a `lag` earlier in the same moment pushes back the times of
// any later `hold` release or `suspend` refocus. Taps and clicks queue their press and release
// back to back.
void queue_inputs(const Moment& m) {
  for (const Command& c : m.commands) {
    const uint32_t now = dev.millisecs();
    switch (c.kind) {
      case CMD_KEY_DOWN: dev.push_key(c.a, true); break;
      case CMD_KEY_UP: dev.push_key(c.a, false); break;
      case CMD_KEY_TAP:
        dev.push_key(c.a, true);
        dev.push_key(c.a, false);
        break;
      case CMD_MOUSE_MOVE: dev.push_mouse_move(c.a, c.b); break;
      case CMD_MOUSE_DOWN: dev.push_mouse_button(c.a, true); break;
      case CMD_MOUSE_UP: dev.push_mouse_button(c.a, false); break;
      case CMD_MOUSE_CLICK:
        dev.push_mouse_button(c.a, true);
        dev.push_mouse_button(c.a, false);
        break;
      case CMD_JOY_DOWN: dev.set_joy_button(c.a, true); break;
      case CMD_JOY_UP: dev.set_joy_button(c.a, false); break;
      case CMD_JOY_TAP: dev.tap_joy_button(c.a); break;
      case CMD_JOY_AXIS_X: dev.set_joy_axis(0, c.value); break;
      case CMD_JOY_AXIS_Y: dev.set_joy_axis(1, c.value); break;
      case CMD_JOY_HOLD: {
        int b = c.a;
        dev.set_joy_button(b, true);
        // The button number is copied into the callback, so the release it schedules does not
        // depend on the Command staying alive.
        dev.schedule(now + uint32_t(c.b), [b] { dev.set_joy_button(b, false); });
        break;
      }
      case CMD_CLOSE: dev.push_close(); break;
      case CMD_SUSPEND:
        dev.push_focus(false);
        dev.schedule(now + uint32_t(c.a), [] { dev.push_focus(true); });
        break;
      case CMD_LAG: dev.advance(uint32_t(c.a)); break;
      case CMD_SHOT: case CMD_STATE: case CMD_END: break;
    }
  }
}

// Everything asked for at the current frame count: outputs, then inputs.
void act_now() {
  // Moments are acted on in order while the next one matches the current frame count. Each
  // moment's outputs are written before its inputs are queued, and `end` is checked only after
  // both, so a shot or state in the same moment as `end` is still written.
  while (next_moment < script.moments.size() && script.moments[next_moment].frame == frames_presented) {
    const Moment& m = script.moments[next_moment++];
    write_outputs(m);
    queue_inputs(m);
    for (const Command& c : m.commands)
      if (c.kind == CMD_END) finish(3);
  }
}

// The presentation is traced before the limit check, so even the frame that ends the run appears
// in the trace. The second `act_now` picks up any commands that `frame_step` added for this same
// frame.
void on_frame() {
  trace.line("present " + std::to_string(dev.millisecs()));
  if (frames_presented > frame_limit) {
    std::fprintf(stderr, "%s: the game ran past %llu frames\n", script_path.c_str(),
                 static_cast<unsigned long long>(frame_limit));
    finish(1);
  }
  act_now();
  if (frame_step) {
    frame_step();
    act_now();
  }
}

// Sounds that start and what the game does to the factory loop's channel.
struct SoundTrace : sound::Observer {
  // A channel counts as the factory loop only when it is the very object `factory_channel` holds,
  // compared by address.
  static bool is_factory(const sound::Channel& ch) { return factory_channel && &ch == factory_channel.get(); }
  // A channel's first start is traced as a sound, with its name and volume; for the factory loop
  // that holds too, and only its later resumes appear as "factory resume".
  void on_resume(const sound::Channel& ch, bool first_start) override {
    const sound::Sound* s = sound::channel_sound(ch);
    if (first_start && s)
      trace.line("sound " + sound::sound_name(*s) + " " + float_text(sound::get_volume(ch)));
    else if (is_factory(ch))
      trace.line("factory resume");
  }
  void on_pause(const sound::Channel& ch) override {
    if (is_factory(ch)) trace.line("factory pause");
  }
  void on_stop(const sound::Channel& ch) override {
    if (is_factory(ch)) trace.line("factory stop");
  }
  void on_volume(const sound::Channel& ch, float v) override {
    if (is_factory(ch)) trace.line("factory volume " + float_text(v));
  }
};
SoundTrace sound_trace;

// Only the file name after the last slash or backslash is traced, followed by the contents as two
// lowercase hex digits per byte; bytes 0x0A 0xFF become "0aff".
void on_save(const std::string& path, const std::vector<uint8_t>& bytes) {
  size_t cut = path.find_last_of("\\/");
  std::string text = "save " + (cut == std::string::npos ? path : path.substr(cut + 1)) + " ";
  static const char hex[] = "0123456789abcdef";
  for (uint8_t b : bytes) {
    text += hex[b >> 4];
    text += hex[b & 15];
  }
  trace.line(text);
}

}  // namespace

plat::HeadlessDevice& device() { return dev; }

bool load(const std::string& path, Script s) {
  script_path = path;
  script = std::move(s);
  next_moment = 0;
  if (!script.trace_file.empty() && !trace.open(script.trace_file)) {
    std::fprintf(stderr, "%s:%d: cannot write the trace '%s'\n", script_path.c_str(), script.trace_line,
                 script.trace_file.c_str());
    return false;
  }
  return true;
}

// Acted-on moments are erased first, so `next_moment` returns to 0. `upper_bound` then finds the
// first moment after `frame`. With moments at 10 and 20, adding 20 appends to that moment's
// existing commands, and adding 15 inserts a new moment between them, so frames stay strictly
// increasing.
bool add(uint64_t frame, const std::vector<Command>& commands) {
  if (frame < frames_presented) return false;
  auto& moments = script.moments;
  moments.erase(moments.begin(), moments.begin() + std::ptrdiff_t(next_moment));
  next_moment = 0;
  auto at = std::upper_bound(moments.begin(), moments.end(), frame,
                             [](uint64_t f, const Moment& m) { return f < m.frame; });
  if (at != moments.begin() && std::prev(at)->frame == frame)
    std::prev(at)->commands.insert(std::prev(at)->commands.end(), commands.begin(), commands.end());
  else
    moments.insert(at, Moment{frame, commands});
  return true;
}

void set_frame_step(std::function<void()> step) { frame_step = std::move(step); }

// The device is configured and every trace and save hook is installed before the first `act_now`,
// so `at 0` commands and their effects are traced like any others.
int run() {
  dev.vsync_display = script.vsync;
  dev.refresh_millihertz = script.refresh_millihertz;
  if (script.joystick) dev.attach_joystick();
  dev.on_warp = [](int x, int y) { trace.line("pointer " + std::to_string(x) + " " + std::to_string(y)); };
  host::use_device(&dev);
  sound::set_observer(&sound_trace);
  files::set_write_observer(on_save);
  frame_presented_hook = on_frame;

  act_now();   // `at 0`: before the first frame
  return run_game();
}

// `_exit` skips atexit handlers and static destructors and does not flush stdio, which is why the
// trace is closed and both standard streams are flushed first.
void finish(int code) {
  trace.line("exit " + std::to_string(code) + " " + std::to_string(dev.millisecs()));
  trace.close();
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(code);
}

}  // namespace headless
