// Loading sounds from data files by the game's path rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "audio/vorbis_maker.h"
#include "platform/sound/sound.h"
#include "portable.h"

namespace fs = std::filesystem;

namespace {

// Each test runs in its own scratch directory holding an empty "data" folder, so the game's
// relative paths resolve there.
class SoundFile : public testing::Test {
 protected:
  fs::path old_cwd, dir;
  void SetUp() override {
    old_cwd = fs::current_path();
    dir = portable::scratch_dir("gobble_sounds_");
    ASSERT_FALSE(dir.empty());
    fs::current_path(dir);
    fs::create_directory("data");
  }
  void TearDown() override {
    // Returning to the old directory before removing the scratch one keeps later tests from
    // running in a deleted folder.
    fs::current_path(old_cwd);
    fs::remove_all(dir);
  }
  static void put(const std::string& path, const vmk::Bytes& b) {
    // The temporary stream is flushed and closed at the end of this statement, before any load
    // reads the file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  }
};

TEST_F(SoundFile, LoadsByTheGamesPathWithAnyCase) {
  put("data/Throw.OGG", vmk::encode(22050, 1, vmk::sine(22050, 1, 441, 2205)));
  // Folder case, name case, extension case and separator all differ from data/Throw.OGG on disk.
  const sound::SoundRef s = sound::load_sound("DATA\\throw.ogg", true);
  ASSERT_TRUE(s);
  // The name keeps the requested spelling, not the one on disk.
  EXPECT_EQ(sound::sound_name(*s), "throw.ogg");
  EXPECT_EQ(sound::sound_frames(*s), 2205);
  EXPECT_TRUE(sound::sound_loops(*s));
}

TEST_F(SoundFile, WhatIsNoRegularSoundFileIsNoSound) {
  put("data/empty.ogg", {});
  fs::create_directory("data/folder.ogg");
  std::vector<const char*> names = {"missing", "empty", "folder"};
  if (!portable::running_on_windows()) {   // FIFOs and links as POSIX systems have them
    ASSERT_TRUE(portable::make_fifo("data/fifo.ogg"));
    // The target is resolved beside the link and does not exist, so the link dangles.
    fs::create_symlink("nowhere.ogg", "data/dangling.ogg");
    names.insert(names.end(), {"fifo", "dangling"});
  }
  for (const char* name : names) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(sound::load_sound(std::string("data\\") + name + ".ogg", false));
  }
}

}  // namespace
