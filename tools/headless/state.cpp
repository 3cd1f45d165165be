// The state snapshot: the game's globals as one JSON object, floats written so
// that they read back as the same single-precision value.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

#include "audio/sounds.h"
#include "gameplay/player.h"
#include "gameplay/turkey.h"
#include "outputs.h"
#include "platform/input/input.h"
#include "render/scene.h"
#include "render/stereo_drawer.h"
#include "screens/screens.h"
#include "shell/game.h"

namespace headless {

// Infinity becomes ±1e39, which lies beyond float's range and so parses back as infinity. Whole
// numbers below 1e9 print as plain digits, so 3.0 gives "3". Otherwise the shortest of 1 to 9
// significant digits that reads back equal is kept, and 9 always does for a float: 0.1f already
// round-trips at "0.1", and 1e10f comes out as "1e+10".
std::string float_text(float v) {
  if (std::isnan(v)) return "null";   // JSON has no NaN; the game never makes one
  if (std::isinf(v)) return v > 0 ? "1e39" : "-1e39";
  char buf[32];
  if (v == std::trunc(v) && std::fabs(v) < 1e9f) {   // whole numbers as plain digits
    std::snprintf(buf, sizeof buf, "%.0f", double(v));
    return buf;
  }
  for (int digits = 1; digits <= 9; digits++) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, double(v));
    if (std::strtof(buf, nullptr) == v) break;
  }
  return buf;
}

namespace {

// A flat JSON builder. `comma` adds ',' before every item except the first in a container and the
// value right after a key. `close` clears that flag, so the next sibling gets its comma.
class Json {
 public:
  void open(char c) {
    comma();
    s_ += c;
    first_ = true;
  }
  void close(char c) {
    s_ += c;
    first_ = false;
  }
  void key(const char* k) {
    comma();
    s_ += '"';
    s_ += k;
    s_ += "\":";
    first_ = true;   // the value follows without a comma
  }
  void num(long long v) {
    comma();
    s_ += std::to_string(v);
  }
  void num(float v) {
    comma();
    s_ += float_text(v);
  }
  void str(const char* v) {
    comma();
    s_ += '"';
    s_ += v;
    s_ += '"';
  }
  void boolean(bool v) {
    comma();
    s_ += v ? "true" : "false";
  }
  // `bool` becomes true or false, floating types go through `float_text`, and everything else,
  // enums and unsigned types included, is written as a long long integer.
  template <class T>
  void field(const char* k, T v) {
    key(k);
    if constexpr (std::is_same_v<T, bool>)
      boolean(v);
    else if constexpr (std::is_floating_point_v<T>)
      num(float(v));
    else
      num(static_cast<long long>(v));
  }
  std::string text() const { return s_; }

 private:
  void comma() {
    if (!first_) s_ += ',';
    first_ = false;
  }
  std::string s_;
  bool first_ = true;
};

}  // namespace

// Fields always come in this fixed order. The "stereo_drawer", "player" and "turkeys" entries
// appear only while their objects exist, so readers must allow for them being absent. The text
// ends with a newline.
std::string state_json(plat::HeadlessDevice& dev) {
  Json j;
  j.open('{');
  j.field("frame", frames_presented);
  j.field("ms", dev.millisecs());
  j.key("pacing");
  j.str(pacing_mode == PACING_VSYNC ? "vsync" : pacing_mode == PACING_TIMER_VSYNC ? "timer_vsync" : "timer");
  j.field("game_state", game_state);
  j.field("quit_requested", quit_requested);
  j.field("glasses_mode", glasses_mode);
  j.field("retro_line_effect", retro_line_effect);
  j.field("sound_volume_step", sound_volume_step);
  j.field("sound_volume", sound_volume);
  j.field("factory_volume_step", factory_volume_step);
  j.field("factory_volume", factory_volume);
  j.field("factory_playing", factory_channel ? sound::playing(*factory_channel) : false);
  j.field("drop_counter", drop_counter);
  j.field("drop_interval", drop_interval);
  j.field("game_over_delay", game_over_delay);
  j.field("belt_countdown", belt_countdown);
  j.field("belt_interval", belt_interval);
  j.field("belt_frame", belt_frame);
  j.field("wheel_angle", wheel_angle);
  j.field("hit_value", hit_value);
  j.field("belt_speed", belt_speed);
  int px = 0, py = 0;
  input::peek_pointer(px, py);
  j.key("pointer");
  j.open('[');
  j.num(static_cast<long long>(px));
  j.num(static_cast<long long>(py));
  j.close(']');
  if (const bqdraw_tag* d = stereo_drawer.get()) {
    j.key("stereo_drawer");
    j.open('{');
    j.field("leye_r", d->leye_r);
    j.field("leye_g", d->leye_g);
    j.field("leye_b", d->leye_b);
    j.field("reye_r", d->reye_r);
    j.field("reye_g", d->reye_g);
    j.field("reye_b", d->reye_b);
    j.field("txt_xs", d->txt_xs);
    j.field("txt_ys", d->txt_ys);
    j.close('}');
  }
  if (const player_tag* p = player.get()) {
    j.key("player");
    j.open('{');
    j.field("score", p->score);
    j.field("best_sc", p->best_sc);
    j.field("new_bs", p->new_bs);
    j.field("lives", p->lives);
    j.field("level", p->level);
    j.field("x", p->x);
    j.field("y", p->y);
    j.field("fork", p->fork);
    j.field("forkx", p->forkx);
    j.field("forky", p->forky);
    j.close('}');
  }
  if (turkey_list) {
    j.key("turkeys");
    j.open('[');
    for (const auto& t : *turkey_list) {
      j.open('{');
      j.field("x", t->x);
      j.field("y", t->y);
      j.field("xstp", t->xstp);
      j.field("ystp", t->ystp);
      j.field("rot", t->rot);
      j.field("sc", t->sc);
      j.field("offs", t->offs);
      j.field("state", t->state);
      j.field("frame", t->frame);
      j.close('}');
    }
    j.close(']');
  }
  j.close('}');
  return j.text() + "\n";
}

// `fclose` runs even after a short write, and the result is true only when the write was complete
// and the close succeeded.
bool write_state(const std::string& path, plat::HeadlessDevice& dev) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::string s = state_json(dev);
  bool ok = std::fwrite(s.data(), 1, s.size(), f) == s.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace headless
