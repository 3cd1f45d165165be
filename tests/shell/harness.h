// A clean game world on the headless device, in a scratch working directory,
// for the shell and scene tests.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/sounds.h"
#include "gameplay/player.h"
#include "gameplay/turkey.h"
#include "platform/host/host.h"
#include "platform/sound/sound.h"
#include "platform/device.h"
#include "platform/files/files.h"
#include "platform/headless/headless_device.h"
#include "platform/input/input.h"
#include "platform/render/render.h"
#include "portable.h"
#include "render/scene.h"
#include "render/stereo_drawer.h"
#include "screens/screens.h"
#include "shell/game.h"

namespace fs = std::filesystem;

// Actions keyed by the value of frames_presented right after a presentation.
inline std::map<uint64_t, std::function<void()>>& frame_script() {
  // One script per process, shared by every test; SetUp clears it so actions never carry over
  // between tests.
  static std::map<uint64_t, std::function<void()>> script;
  return script;
}
inline void run_frame_script() {
  // Looks up the count right after a presentation, so at most one action runs per frame number,
  // and frames with no entry do nothing.
  auto it = frame_script().find(frames_presented);
  if (it != frame_script().end()) it->second();
}

// One write seen by the files observer; at_ms is the host clock at that moment, which tests
// compare with frame times to measure waits before shutdown.
struct WrittenFile {
  std::string path;
  std::vector<uint8_t> bytes;
  uint32_t at_ms;
};
inline std::vector<WrittenFile>& written_files() {
  static std::vector<WrittenFile> w;
  return w;
}
inline void record_write(const std::string& path, const std::vector<uint8_t>& bytes) {
  written_files().push_back({path, bytes, host::millisecs()});
}

// Packs channels as 0xRRGGBB, e.g. rgb(1, 2, 3) is 0x010203, matching pixel(), which drops the top
// byte.
inline uint32_t rgb(int r, int g, int b) { return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }
// Row-major index into the back buffer; x and y must lie inside SCREEN_W by SCREEN_H.
inline uint32_t pixel(int x, int y) { return gfx::back_buffer()[y * gfx::SCREEN_W + x] & 0xFFFFFFu; }
inline std::vector<uint32_t> screen() {
  return std::vector<uint32_t>(gfx::back_buffer(), gfx::back_buffer() + gfx::SCREEN_W * gfx::SCREEN_H);
}

class GameTest : public ::testing::Test {
 protected:
  plat::HeadlessDevice dev;

  void SetUp() override {
    // The old directory is kept first so that TearDown can return to it; switching before anything
    // else sends every relative file path into the scratch directory.
    old_cwd_ = fs::current_path();
    dir_ = portable::scratch_dir("gobble-test-");
    ASSERT_FALSE(dir_.empty());
    fs::current_path(dir_);
    host::use_device(&dev);
    input::reset_all();
    host::reset_state();
    gfx::reset_draw_state();
    gfx::clear();
    reset_game_globals();
    frame_script().clear();
    written_files().clear();
    // Installed only after the script is cleared, so no stale action can run on the first
    // presentation.
    frame_presented_hook = run_frame_script;
    files::set_write_observer(record_write);
  }

  void TearDown() override {
    // Hooks and observers are cleared before the globals are reset, so the reset cannot call back
    // into this test's state.
    frame_presented_hook = nullptr;
    files::set_write_observer(nullptr);
    sound::set_observer(nullptr);
    reset_game_globals();
    fs::current_path(old_cwd_);
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing during teardown.
    fs::remove_all(dir_, ec);
  }

  // The objects start-up makes before loading, with the image defaults it sets.
  void make_world() {
    files::register_builtin_files();
    create_long_lived_objects();
  }

  void write_file(const std::string& rel, const std::vector<uint8_t>& bytes) {
    // Nested paths such as "data/hiscore.dat" get their directories made first.
    if (fs::path(rel).has_parent_path()) fs::create_directories(fs::path(rel).parent_path());
    std::ofstream(rel, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               std::streamsize(bytes.size()));
  }
  std::vector<uint8_t> read_file(const std::string& rel) {
    std::ifstream in(rel, std::ios::binary);
    // A missing file yields an empty vector.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

  // The game's own sounds copied in, so that channels really play.
  void install_sounds() {
    const fs::path src = fs::path(GOBBLE_SOURCE_DIR) / "data";
    // Fails the test early if the source data directory holds no sounds; only .ogg files are
    // copied, replacing any already there.
    ASSERT_TRUE(fs::exists(src / "factory.ogg"));
    fs::create_directories("data");
    for (const auto& e : fs::directory_iterator(src))
      if (e.path().extension() == ".ogg")
        fs::copy_file(e.path(), fs::path("data") / e.path().filename(), fs::copy_options::overwrite_existing);
  }

  fs::path dir_, old_cwd_;
};

// What the game did to channels, in order.
struct ChannelLog : sound::Observer {
  struct Op {
    std::string what;
    // Compared only by address to group operations per channel.
    const sound::Channel* ch;
    float volume;
  };
  std::vector<Op> ops;
  // The first resume of a channel is logged as "start"; non-volume operations store volume 0.
  void on_resume(const sound::Channel& c, bool first) override { ops.push_back({first ? "start" : "resume", &c, 0}); }
  void on_pause(const sound::Channel& c) override { ops.push_back({"pause", &c, 0}); }
  void on_stop(const sound::Channel& c) override { ops.push_back({"stop", &c, 0}); }
  void on_volume(const sound::Channel& c, float v) override { ops.push_back({"volume", &c, v}); }
  // The operations on one channel, as "start", "volume 0.5", ...
  std::vector<std::string> on(const sound::Channel* c) const {
    std::vector<std::string> out;
    for (const Op& op : ops)
      if (op.ch == c) out.push_back(op.what == "volume" ? "volume " + std::to_string(op.volume) : op.what);
    return out;
  }
};
