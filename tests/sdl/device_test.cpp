// The SDL device end to end on SDL's own "dummy" display (asked for by name,
// so no screen is needed): the picture as it lands in the window, events into
// the input and application state, joysticks seen at opening, and failures.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/headless/headless_device.h"
#include "platform/host/host.h"
#include "platform/input/input.h"
#include "platform/sdl/sdl_device.h"
#include "portable.h"

namespace {

constexpr int LW = 640, LH = 480;

TEST(SdlVideoDriver, InvisibleDriversCountOnlyWhenAskedFor) {
  const struct { const char* chosen; const char* requested; bool ok; } cases[] = {
      {"x11", nullptr, true},           {"wayland", "x11", true},         {"KMSDRM", nullptr, true},
      {"offscreen", nullptr, false},    {"dummy", nullptr, false},        {"offscreen", "x11", false},
      {"offscreen", "offscreen", true}, {"dummy", "x11,dummy", true},     {"dummy", "DUMMY", true},
      {"dummy", "dummyx", false},       {"dummy", "", false},             {nullptr, "x11", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(plat::video_driver_acceptable(c.chosen, c.requested), c.ok)
        << (c.chosen ? c.chosen : "null") << " / " << (c.requested ? c.requested : "null");
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    portable::set_env(name, value);
  }
  ~ScopedEnv() { portable::set_env(name_.c_str(), had_ ? old_.c_str() : nullptr); }
 private:
  std::string name_, old_;
  bool had_ = false;
};

TEST(SdlDeviceFailure, NoDisplayIsOneClearLineAndFalse) {
  if (portable::running_on_windows()) GTEST_SKIP() << "X11 and Wayland sessions are POSIX desktops";
  struct stat st;
  if (stat("/dev/dri", &st) == 0) GTEST_SKIP() << "a console display may open here";
  // Without a session directory the Wayland library complains aloud; that
  // must not reach the player beside our line.
  ScopedEnv driver("SDL_VIDEODRIVER", nullptr), x("DISPLAY", ":31999"), wl("WAYLAND_DISPLAY", nullptr),
      xdg("XDG_RUNTIME_DIR", nullptr);
  plat::SdlDevice dev;
  host::use_device(&dev);
  dev.set_title("Gobblestamp");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(dev.open_display(LW, LH));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("Gobblestamp: cannot open a display", 0), 0u) << err;
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
  host::pump_events();   // harmless without a display
  EXPECT_EQ(dev.joystick_count(), 0);
}

bool has_sound_card() {
  std::FILE* f = std::fopen("/proc/asound/cards", "r");
  if (!f) return false;
  char line[256] = "";
  bool none = !std::fgets(line, sizeof line, f) || std::strstr(line, "no soundcards");
  std::fclose(f);
  return !none;
}

TEST(SdlDeviceFailure, NoAudioDeviceIsOneLineAndTheGameGoesOn) {
  // An unknown driver, and ALSA on a machine without a card (ALSA writes
  // lines of its own then).
  std::vector<const char*> drivers = {"no-such-driver"};
  if (!has_sound_card()) drivers.push_back("alsa");
  for (const char* d : drivers) {
    ScopedEnv audio("SDL_AUDIODRIVER", d);
    plat::SdlDevice dev;
    dev.set_title("Gobblestamp");
    testing::internal::CaptureStderr();
    dev.open_audio();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(dev.audio_output().is_open()) << d;
    EXPECT_TRUE(dev.audio_silent()) << d << ": the channels must still run in time";
    EXPECT_EQ(err.rfind("Gobblestamp: no audio output", 0), 0u) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    dev.close_audio();
  }
}

// A device on the dummy display, which SDL makes 1024 x 768.
class DummyDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);   // lets the test attach joysticks first
    host::use_device(&dev);
    input::reset_all();
    host::reset_state();
    dev.set_title("Gobblestamp");
  }
  void open() {
    ASSERT_TRUE(dev.open_display(LW, LH));
    window = dev.display().window();
    ASSERT_NE(window, nullptr);
  }
  void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  void key(SDL_Scancode sc, bool down, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = sc;
    e.key.keysym.mod = mod;
    push(e);
  }
  void window_event(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    e.window.windowID = SDL_GetWindowID(window);
    push(e);
  }
  void motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    push(e);
  }
  // Leaves full screen with Alt+Enter and gives the window a size.
  void windowed(int w, int h) {
    key(SDL_SCANCODE_RETURN, true, KMOD_LALT);
    host::pump_events();
    ASSERT_FALSE(dev.display().fullscreen());
    SDL_SetWindowSize(window, w, h);
    host::pump_events();
  }
  // What the window shows: the renderer's output, or the window's own
  // framebuffer where the device draws into it with its scaler.
  std::vector<uint32_t> shown(int& w, int& h) {
    std::vector<uint32_t> px;
    if (SDL_Renderer* r = SDL_GetRenderer(window)) {
      SDL_GetRendererOutputSize(r, &w, &h);
      px.resize(size_t(w) * h);
      EXPECT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGB888, px.data(), w * 4), 0) << SDL_GetError();
    } else {
      SDL_Surface* s = SDL_GetWindowSurface(window);
      EXPECT_NE(s, nullptr) << SDL_GetError();
      if (!s) return px;
      w = s->w, h = s->h;
      px.resize(size_t(w) * h);
      EXPECT_EQ(SDL_ConvertPixels(w, h, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_RGB888, px.data(),
                                  w * 4),
                0);
    }
    for (uint32_t& p : px) p &= 0xFFFFFF;
    return px;
  }

  ScopedEnv driver{"SDL_VIDEODRIVER", "dummy"};
  plat::SdlDevice dev;
  SDL_Window* window = nullptr;
};

// Logical pixel colours that differ in every pixel: a wrong offset or factor
// shows.
uint32_t pattern(int x, int y) { return uint32_t((x & 0xFF) << 16 | (y & 0xFF) << 8 | (x >> 8) << 4 | (y >> 8)); }

TEST_F(DummyDevice, WholeFactorScreenShowsEveryPixelAsAnExactBlockBetweenBlackBars) {
  open();
  windowed(2000, 1440);   // 3x exactly, bars of 40 at either side
  std::vector<uint32_t> pic(LW * LH);
  for (int y = 0; y < LH; ++y)
    for (int x = 0; x < LW; ++x) pic[y * LW + x] = pattern(x, y);
  dev.present(pic.data(), false);
  int w, h;
  std::vector<uint32_t> px = shown(w, h);
  ASSERT_EQ(w, 2000);
  ASSERT_EQ(h, 1440);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t want = (x < 40 || x >= 1960) ? 0 : pattern((x - 40) / 3, y / 3);
      ASSERT_EQ(px[size_t(y) * w + x], want) << "at " << x << "," << y;
    }
}

// 2.25x: a one-pixel checkerboard stays crisp; each logical pixel's middle
// window pixel is its pure colour (a plain smooth stretch would grey them).
TEST_F(DummyDevice, FractionalScreenKeepsOnePixelDetailSharp) {
  open();
  windowed(1600, 1080);   // picture 1440 x 1080 at x 80
  std::vector<uint32_t> pic(LW * LH);
  for (int y = 0; y < LH; ++y)
    for (int x = 0; x < LW; ++x) pic[y * LW + x] = ((x ^ y) & 1) ? 0xFFFFFF : 0;
  dev.present(pic.data(), false);
  int w, h;
  std::vector<uint32_t> px = shown(w, h);
  ASSERT_EQ(w, 1600);
  const plat::PictureRect r = dev.display().picture_in_window();
  ASSERT_EQ(r, (plat::PictureRect{80, 0, 1440, 1080}));
  for (int y = 0; y < h; ++y) {
    for (int x : {0, 79, 1520, 1599}) ASSERT_EQ(px[size_t(y) * w + x], 0u) << "bar at " << x << "," << y;
  }
  for (int ly = 0; ly < LH; ly += 7)
    for (int lx = 0; lx < LW; ++lx) {
      plat::Point c = plat::logical_to_window(r, LW, LH, lx, ly);
      ASSERT_EQ(px[size_t(c.y) * w + c.x], pic[ly * LW + lx]) << "logical " << lx << "," << ly;
    }
}

// Without OpenGL (as on the dummy display) the picture goes into the window's
// framebuffer: a frame writes only the picture's rows that changed, and the
// bars are painted again when the window's size changes. Nothing waits for a
// refresh there.
TEST_F(DummyDevice, WithoutOpenGlFramesWriteChangedPictureRowsAndBarsOnlyAfterAChange) {
  open();
  EXPECT_TRUE(dev.display().draws_on_cpu());
  EXPECT_FALSE(dev.can_wait_for_refresh());
  windowed(1600, 1080);   // picture 1440 x 1080 at x 80
  std::vector<uint32_t> pic(LW * LH), other(LW * LH);
  for (int y = 0; y < LH; ++y)
    for (int x = 0; x < LW; ++x) pic[y * LW + x] = pattern(x, y), other[y * LW + x] = pattern(x, y) ^ 0xFFFFFF;
  dev.present(pic.data(), false);
  SDL_Surface* s = SDL_GetWindowSurface(window);
  ASSERT_NE(s, nullptr);
  const uint32_t scribble = 0x123456;   // nothing we draw has this colour
  auto count = [&](bool in_bars) {
    int w, h, n = 0;
    const std::vector<uint32_t> px = shown(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) n += (x < 80 || x >= 1520) == in_bars && px[size_t(y) * w + x] == scribble;
    return n;
  };

  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0x12, 0x34, 0x56));
  dev.present(other.data(), false);   // every row changed
  EXPECT_EQ(count(true), 80 * 2 * 1080) << "a frame leaves the bars alone";
  EXPECT_EQ(count(false), 0) << "and writes the whole changed picture";
  int w, h;
  const std::vector<uint32_t> second = shown(w, h);

  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0x12, 0x34, 0x56));
  dev.present(other.data(), false);   // no row changed
  EXPECT_EQ(count(false), 1440 * 1080) << "an unchanged picture is not written again";

  window_event(SDL_WINDOWEVENT_SIZE_CHANGED);
  host::pump_events();
  dev.present(other.data(), false);
  const std::vector<uint32_t> third = shown(w, h);
  int wrong = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t i = size_t(y) * w + x;
      wrong += (x < 80 || x >= 1520) ? third[i] != 0 : third[i] != second[i];
    }
  EXPECT_EQ(wrong, 0) << "after a size change, bars and picture are painted again";
}

TEST_F(DummyDevice, AltEnterSwapsFullScreenAndWindowWithoutPassingEnterOn) {
  open();
  EXPECT_TRUE(dev.display().fullscreen());
  EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
  key(SDL_SCANCODE_RETURN, true, KMOD_RALT);
  key(SDL_SCANCODE_RETURN, true, KMOD_RALT, true);   // auto-repeat does not toggle back
  key(SDL_SCANCODE_RETURN, false, KMOD_RALT);
  host::pump_events();
  EXPECT_FALSE(dev.display().fullscreen());
  EXPECT_FALSE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN);
  EXPECT_EQ(input::key_hits(input::VK_RETURN), 0);
  key(SDL_SCANCODE_KP_ENTER, true, KMOD_LALT);
  host::pump_events();
  EXPECT_TRUE(dev.display().fullscreen());
  EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
  key(SDL_SCANCODE_RETURN, true);   // Enter alone is a key
  EXPECT_EQ(input::key_hits(input::VK_RETURN), 1);
}

TEST_F(DummyDevice, KeysAndButtonsReachTheInputStateByVirtualCode) {
  open();
  key(SDL_SCANCODE_LCTRL, true);
  key(SDL_SCANCODE_LCTRL, true, KMOD_NONE, true);   // repeat: held, not a new press
  key(SDL_SCANCODE_RCTRL, true);
  EXPECT_TRUE(input::key_down(input::VK_LCONTROL));
  EXPECT_EQ(input::key_hits(input::VK_LCONTROL), 1);
  EXPECT_EQ(input::key_hits(input::VK_RCONTROL), 1);
  key(SDL_SCANCODE_LCTRL, false);
  EXPECT_FALSE(input::key_down(input::VK_LCONTROL));

  const struct { Uint8 sdl; int game; } buttons[] = {{SDL_BUTTON_LEFT, 1}, {SDL_BUTTON_RIGHT, 2}, {SDL_BUTTON_MIDDLE, 3}};
  for (const auto& b : buttons) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = b.sdl;
    e.button.state = SDL_PRESSED;
    e.button.x = 512;
    e.button.y = 384;
    push(e);
    EXPECT_EQ(input::mouse_hits(b.game), 1) << "SDL button " << int(b.sdl);
    for (int other = 1; other <= 3; ++other) {
      if (other != b.game) {
        EXPECT_EQ(input::mouse_hits(other), 0);
      }
    }
  }
  EXPECT_EQ(input::mouse_x(), 320);   // the press carries its position
  EXPECT_EQ(input::mouse_y(), 240);
}

TEST_F(DummyDevice, PointerMapsToLogicalPixelsAndWarpsAreReadAtOnce) {
  open();
  windowed(1600, 1080);   // 2.25x at x 80
  const struct { int wx, wy, lx, ly; } cases[] = {
      {80, 0, 0, 0}, {82, 2, 0, 0}, {83, 3, 1, 1}, {1519, 1079, 639, 479}, {10, 500, 0, 222}, {1590, 0, 639, 0},
  };
  for (const auto& c : cases) {
    motion(c.wx, c.wy);
    EXPECT_EQ(input::mouse_x(), c.lx) << c.wx;
    EXPECT_EQ(input::mouse_y(), c.ly) << c.wy;
  }
  for (auto [x, y] : {std::pair{315, 245}, {0, 0}, {639, 479}}) {
    input::move_mouse(x, y);
    EXPECT_EQ(input::mouse_x(), x);
    EXPECT_EQ(input::mouse_y(), y);
  }
  input::move_mouse(-6, 500);   // off the picture: the pointer stops at its edge
  EXPECT_EQ(input::mouse_x(), 0);
  EXPECT_EQ(input::mouse_y(), 479);
}

TEST_F(DummyDevice, FocusAndMinimisingSuspendAndForgetPresses) {
  open();
  EXPECT_FALSE(host::suspended());
  key(SDL_SCANCODE_SPACE, true);
  window_event(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_TRUE(host::suspended());
  EXPECT_EQ(input::key_hits(input::VK_SPACE), 0);
  window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_FALSE(host::suspended());

  window_event(SDL_WINDOWEVENT_MINIMIZED);
  EXPECT_TRUE(host::suspended());
  window_event(SDL_WINDOWEVENT_FOCUS_GAINED);   // still minimised
  EXPECT_TRUE(host::suspended());
  window_event(SDL_WINDOWEVENT_RESTORED);
  EXPECT_FALSE(host::suspended());
  EXPECT_TRUE(dev.display().fullscreen());
  EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Coming back with Control still held (after a Ctrl+Alt+arrow desktop
// switch, say), the system reports it pressed again behind the focus event:
// that is no press, and the key reads up until it is pressed anew.
TEST_F(DummyDevice, AModifierHeldWhileTheFocusReturnsIsNoPress) {
  open();
  window_event(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_TRUE(host::suspended());
  // What the system does on focus-in: the key is marked down and its key-down
  // queued behind the focus event.
  Uint8* state = const_cast<Uint8*>(SDL_GetKeyboardState(nullptr));
  state[SDL_SCANCODE_LCTRL] = 1;
  window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
  key(SDL_SCANCODE_LCTRL, true, KMOD_LCTRL);
  key(SDL_SCANCODE_SPACE, true);
  EXPECT_FALSE(host::suspended());
  EXPECT_EQ(input::key_hits(input::VK_LCONTROL), 0);
  EXPECT_FALSE(input::key_down(input::VK_LCONTROL));
  EXPECT_EQ(input::key_hits(input::VK_SPACE), 1) << "other keys are untouched";
  state[SDL_SCANCODE_LCTRL] = 0;
  key(SDL_SCANCODE_LCTRL, false);
  key(SDL_SCANCODE_LCTRL, true);
  EXPECT_EQ(input::key_hits(input::VK_LCONTROL), 1);
  EXPECT_TRUE(input::key_down(input::VK_LCONTROL));
}

TEST_F(DummyDevice, QuitIsACloseRequestAndWaitingDeliversEvents) {
  open();
  SDL_Event q{};
  q.type = SDL_QUIT;
  push(q);
  host::wait_events(1000);   // returns with the event, not after the timeout
  EXPECT_TRUE(host::close_requested());
  EXPECT_FALSE(host::close_requested());
  // Being told to stop by the system (logout, kill) is a close request too,
  // so the best score is still saved.
  raise(SIGTERM);
  EXPECT_TRUE(host::close_requested());
}

TEST_F(DummyDevice, JoysticksAreThoseConnectedWhenTheDisplayOpened) {
  const int before = SDL_NumJoysticks();
  int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 3, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_Joystick* j = SDL_JoystickOpen(index);
  open();
  EXPECT_EQ(dev.joystick_count(), before + 1);
  SDL_JoystickSetVirtualButton(j, 2, 1);
  SDL_JoystickSetVirtualAxis(j, 0, -32768);
  plat::JoySample s = dev.joystick_sample(before);
  EXPECT_EQ(s.buttons, 1u << 2);
  EXPECT_EQ(s.x, -1.0f);

  int late = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 3, 0);
  ASSERT_GE(late, 0);
  EXPECT_EQ(dev.joystick_count(), before + 1);
  SDL_JoystickClose(j);
}

// The same input through both devices: the SDL device fed SDL events on the
// dummy display, the headless one the same moves as injected events. The
// input module applies both lists the same way, so every reading agrees,
// the pointer's clamp included.
struct InputStep {
  enum Kind { KEY, POINTER, BUTTON, FOCUS, CLOSE, MOVE } kind;
  int a = 0, b = 0;   // KEY: vk, down; POINTER and MOVE: logical x, y; BUTTON: button, down; FOCUS: active
};
struct InputReading {
  bool ctrl_down;
  int ctrl_hits, space_hits;
  int x, y;
  bool left_down;
  int left_hits;
  bool suspended, close;
  bool operator==(const InputReading&) const = default;
};
std::ostream& operator<<(std::ostream& o, const InputReading& r) {
  return o << "{ctrl " << r.ctrl_down << "/" << r.ctrl_hits << ", space " << r.space_hits << ", at " << r.x << ","
           << r.y << ", left " << r.left_down << "/" << r.left_hits << ", suspended " << r.suspended << ", close "
           << r.close << "}";
}

InputReading read_input() {
  InputReading r{};
  r.ctrl_down = input::key_down(input::VK_LCONTROL);
  r.ctrl_hits = input::key_hits(input::VK_LCONTROL);
  r.space_hits = input::key_hits(input::VK_SPACE);
  input::mouse_xy(r.x, r.y);
  r.left_down = input::mouse_down(1);
  r.left_hits = input::mouse_hits(1);
  r.suspended = host::suspended();
  r.close = host::close_requested();
  return r;
}

const InputStep kInputSteps[] = {
    {InputStep::KEY, input::VK_LCONTROL, 1},
    {InputStep::KEY, input::VK_LCONTROL, 1},   // held on: no second press
    {InputStep::POINTER, 100, 200},
    {InputStep::BUTTON, 1, 1},
    {InputStep::KEY, input::VK_LCONTROL, 0},
    {InputStep::POINTER, -25, 250},             // over the left bar: the edge pixel
    {InputStep::BUTTON, 1, 0},
    {InputStep::KEY, input::VK_SPACE, 1},
    {InputStep::FOCUS, 0, 0},                   // presses before a suspension are lost
    {InputStep::KEY, input::VK_SPACE, 0},
    {InputStep::KEY, input::VK_LCONTROL, 1},    // ... and while away
    {InputStep::FOCUS, 1, 0},
    {InputStep::KEY, input::VK_LCONTROL, 0},
    {InputStep::KEY, input::VK_LCONTROL, 1},
    {InputStep::MOVE, 315, 245},
    {InputStep::MOVE, -6, 500},                 // off the picture: stops at its edge
    {InputStep::MOVE, 700, -3},
    {InputStep::POINTER, 639, 0},
    {InputStep::CLOSE, 0, 0},
};

TEST_F(DummyDevice, SdlAndHeadlessDevicesReadTheSameInput) {
  open();
  windowed(1400, 960);   // 2x, the picture at x 60 between bars
  const plat::PictureRect r = dev.display().picture_in_window();
  ASSERT_EQ(r, (plat::PictureRect{60, 0, 1280, 960}));
  std::vector<InputReading> sdl;
  for (const InputStep& s : kInputSteps) {
    switch (s.kind) {
      case InputStep::KEY:
        key(s.a == input::VK_SPACE ? SDL_SCANCODE_SPACE : SDL_SCANCODE_LCTRL, s.b != 0, KMOD_NONE,
            s.b != 0 && input::key_down(s.a));
        break;
      case InputStep::POINTER:
        motion(r.x + 2 * s.a, 2 * s.b);
        break;
      case InputStep::BUTTON: {
        SDL_Event e{};
        e.type = s.b ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = s.b ? SDL_PRESSED : SDL_RELEASED;
        int x = 0, y = 0;
        input::mouse_xy(x, y);
        e.button.x = r.x + 2 * x;
        e.button.y = 2 * y;
        push(e);
        break;
      }
      case InputStep::FOCUS:
        window_event(s.a ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST);
        break;
      case InputStep::CLOSE: {
        SDL_Event q{};
        q.type = SDL_QUIT;
        push(q);
        break;
      }
      case InputStep::MOVE:
        input::move_mouse(s.a, s.b);
        break;
    }
    sdl.push_back(read_input());
  }

  plat::HeadlessDevice headless;
  host::use_device(&headless);
  input::reset_all();
  host::reset_state();
  ASSERT_TRUE(host::open_display(LW, LH));
  std::vector<InputReading> other;
  for (const InputStep& s : kInputSteps) {
    switch (s.kind) {
      case InputStep::KEY: headless.push_key(s.a, s.b != 0); break;
      case InputStep::POINTER: headless.push_mouse_move(s.a, s.b); break;
      case InputStep::BUTTON: headless.push_mouse_button(s.a, s.b != 0); break;
      case InputStep::FOCUS: headless.push_focus(s.a != 0); break;
      case InputStep::CLOSE: headless.push_close(); break;
      case InputStep::MOVE: input::move_mouse(s.a, s.b); break;
    }
    other.push_back(read_input());
  }
  host::use_device(&dev);

  ASSERT_EQ(sdl.size(), std::size(kInputSteps));
  for (size_t i = 0; i < sdl.size(); ++i) EXPECT_EQ(sdl[i], other[i]) << "after step " << i;
  // A few readings spelled out, so that both agreeing on a wrong model fails too.
  EXPECT_EQ(sdl[0], (InputReading{true, 1, 0, 0, 0, false, 0, false, false}));
  EXPECT_EQ(sdl[5].x, 0);
  EXPECT_EQ(sdl[5].y, 250);
  EXPECT_EQ(sdl[8], (InputReading{false, 0, 0, 0, 250, false, 0, true, false}));
  EXPECT_EQ(sdl[13].ctrl_hits, 1);
  EXPECT_EQ(std::pair(sdl[15].x, sdl[15].y), std::pair(0, 479));
  EXPECT_EQ(std::pair(sdl[16].x, sdl[16].y), std::pair(639, 0));
  EXPECT_TRUE(sdl[18].close);
}

}  // namespace
