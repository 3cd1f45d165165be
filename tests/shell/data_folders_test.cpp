// Where the game keeps its files: the working directory's data/ from a
// checkout; installed, the sounds from the install and the saves in the
// user's XDG data folder, with one note when that folder cannot be used.
#include "shell/data_folders.h"

#include "shell/harness.h"

namespace {

// Skip reason shared by the tests that build a <prefix>/bin, <prefix>/share tree and need POSIX
// permissions.
const char* const POSIX_INSTALL = "an installed layout (<prefix>/bin, <prefix>/share) is a POSIX install";

// Builds a fake prefix inside the test folder: the install's share folder, a bin folder for an
// executable path that is never created, a checkout build folder, a home folder, and afile, a
// plain file used wherever a folder is expected.
class DataFoldersTest : public GameTest {
 protected:
  std::string root, install, exe;
  void SetUp() override {
    GameTest::SetUp();
    root = dir_.string();
    install = root + "/usr/share/gobblestamp";
    exe = root + "/usr/bin/gobblestamp";
    fs::create_directories(install);
    fs::create_directories(root + "/usr/bin");
    fs::create_directories(root + "/checkout/build");
    fs::create_directories(root + "/home");
    std::ofstream(root + "/afile") << "x";
  }
  // Clears any data root a test chose, then gives the owner back full rights on locked, which the
  // read-only test strips; the error_code form keeps this from throwing in tests that never made
  // that folder.
  void TearDown() override {
    files::set_data_root(std::nullopt);
    std::error_code ec;
    fs::permissions(root + "/locked", fs::perms::owner_all, fs::perm_options::add, ec);
    GameTest::TearDown();
  }
};

// An executable under checkout/build counts as not installed, giving no root at all; under usr/bin
// the read list puts the user folder before the install and the write folder is the user folder,
// and when no user folder can be had only the install is read, nothing is written and a note is
// set.
TEST_F(DataFoldersTest, TheFoldersFollowFromTheExecutableAndTheEnvironment) {
  if (portable::running_on_windows()) GTEST_SKIP() << POSIX_INSTALL;
  const std::string home = root + "/home", xdg = root + "/xdg", afile = root + "/afile";
  const struct {
    const char* what;
    std::string exe;
    const char *xdg, *home;
    bool installed;
    std::vector<std::string> read;
    std::string write;
    bool note;
  } cases[] = {
      {"checkout", root + "/checkout/build/gobblestamp", xdg.c_str(), home.c_str(), false, {}, "", false},
      {"XDG_DATA_HOME", exe, xdg.c_str(), home.c_str(), true,
       {xdg + "/gobblestamp", install}, xdg + "/gobblestamp", false},
      {"no XDG_DATA_HOME", exe, nullptr, home.c_str(), true,
       {home + "/.local/share/gobblestamp", install}, home + "/.local/share/gobblestamp", false},
      {"relative XDG_DATA_HOME is ignored", exe, "rel", home.c_str(), true,
       {home + "/.local/share/gobblestamp", install}, home + "/.local/share/gobblestamp", false},
      {"XDG_DATA_HOME is a file", exe, afile.c_str(), home.c_str(), true, {install}, "", true},
      {"no home at all", exe, nullptr, nullptr, true, {install}, "", true},
  };
  // Cases run in order against the same folders, so the home folder made by an earlier row is
  // already there for later ones.
  for (const auto& c : cases) {
    DataFolders d = choose_data_folders(c.exe, c.xdg, c.home);
    ASSERT_EQ(d.root.has_value(), c.installed) << c.what;
    EXPECT_EQ(!d.note.empty(), c.note) << c.what << ": " << d.note;
    if (!d.root) continue;
    EXPECT_EQ(d.root->read, c.read) << c.what;
    EXPECT_EQ(d.root->write, c.write) << c.what;
    // Choosing a write folder must also create it, not just name it.
    if (!c.write.empty()) {
      EXPECT_TRUE(fs::is_directory(c.write)) << c.what;
    }
  }
  // The created user folder gets owner read, write and search rights and nothing for group or
  // others.
  EXPECT_EQ(fs::status(home + "/.local/share/gobblestamp").permissions() & fs::perms::all, fs::perms::owner_all);
  // No row may put anything into the install folder.
  EXPECT_TRUE(fs::is_empty(install));
}

// A folder that exists but takes no files: its saves are still read.
TEST_F(DataFoldersTest, AReadOnlyUserFolderIsReadButNotWritten) {
  if (portable::running_on_windows()) GTEST_SKIP() << POSIX_INSTALL;
  const std::string mine = root + "/locked/gobblestamp";
  fs::create_directories(mine);
  std::ofstream(mine + "/hiscore.dat") << "x";
  // Read and search only, so files inside can be listed and read but no file can be added.
  fs::permissions(mine, fs::perms::owner_read | fs::perms::owner_exec);
  // Some users, such as root, write regardless of mode bits; then the case cannot be set up and
  // the test is skipped.
  if (access(mine.c_str(), W_OK) == 0) GTEST_SKIP() << "permissions are not enforced for this user";
  // XDG_DATA_HOME points at locked, so the user folder is locked/gobblestamp; no home is given.
  DataFolders d = choose_data_folders(exe, (root + "/locked").c_str(), nullptr);
  ASSERT_TRUE(d.root);
  EXPECT_EQ(d.root->read, (std::vector<std::string>{mine, install}));
  EXPECT_EQ(d.root->write, "");
  EXPECT_NE(d.note.find(mine), std::string::npos) << d.note;
}

// The whole game's files through the choice: sounds from the install, saves
// in the user's folder, nothing in the working directory or the install.
TEST_F(DataFoldersTest, AnInstalledGameReadsTheInstallAndSavesInTheUsersFolder) {
  if (portable::running_on_windows()) GTEST_SKIP() << POSIX_INSTALL;
  ASSERT_TRUE(dev.open_display(gfx::SCREEN_W, gfx::SCREEN_H));
  make_world();
  // Real sound files from the source tree fill the install so load_assets can find them there.
  for (const auto& e : fs::directory_iterator(fs::path(GOBBLE_SOURCE_DIR) / "data"))
    if (e.path().extension() == ".ogg") fs::copy_file(e.path(), install + "/" + e.path().filename().string());
  // Sorted names of the install's files, taken before and after the game runs to show nothing was
  // added or changed by name.
  const auto installed = [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(install)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> sounds = installed();
  const std::string mine = root + "/xdg/gobblestamp";

  testing::internal::CaptureStderr();
  // With an empty stderr expected, loading, saving the best score and saving the glasses mode must
  // all succeed quietly.
  use_data_folders(exe, (root + "/xdg").c_str(), nullptr);
  load_assets();
  EXPECT_TRUE(throw_sound && gameover_sound);
  player->best_sc = 300;
  glasses_mode = 3;
  best_score_file(1);
  glasses_setup(2);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // The best score 300 is stored as four little-endian bytes, 0x012C then two zeros.
  EXPECT_EQ(read_file(mine + "/hiscore.dat"), (std::vector<uint8_t>{0x2c, 0x01, 0, 0}));
  // glasses_setup(2) stored the glasses_mode of 3 set above, in the same four-byte form.
  EXPECT_EQ(read_file(mine + "/anaglyph3d.dat"), (std::vector<uint8_t>{3, 0, 0, 0}));
  EXPECT_EQ(installed(), sounds);
  // Nothing appears in the working directory's data folder once the game is installed.
  EXPECT_FALSE(fs::exists("data"));

  // Reading back from the user folder restores the 300 just saved.
  best_score_file(0);
  EXPECT_EQ(player->best_sc, 300);
}

TEST_F(DataFoldersTest, AnUnusableUserFolderIsReportedOnceAndTheGameGoesOn) {
  if (portable::running_on_windows()) GTEST_SKIP() << POSIX_INSTALL;
  ASSERT_TRUE(dev.open_display(gfx::SCREEN_W, gfx::SCREEN_H));
  make_world();
  testing::internal::CaptureStderr();
  // The user folder would sit under a plain file, so it cannot be made; five file operations
  // follow and together must print exactly one line naming that path.
  use_data_folders(exe, (root + "/afile").c_str(), nullptr);
  best_score_file(0);
  player->best_sc = 300;
  best_score_file(1);
  glasses_setup(2);
  best_score_file(1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find(root + "/afile/gobblestamp"), std::string::npos) << err;
  EXPECT_TRUE(fs::is_empty(install));
  EXPECT_FALSE(fs::exists("data"));
}

// Not installed, with an application-data folder (Windows): the working
// directory's data/ as long as it takes files; else the saves go to the
// application-data folder, said once, and the sounds still come from data/.
TEST_F(DataFoldersTest, BesideTheProgramTheSavesMoveOnlyWhenDataTakesNoFiles) {
  // An empty executable path with no XDG or home values but an application-data folder is the
  // layout being chosen for here.
  const std::string app_data = root + "/appdata", mine = app_data + "/Gobblestamp";
  fs::create_directories(app_data);
  // Without a data folder in the working directory, or with one that takes files, or with no
  // application-data folder, no root is chosen; the writable case also prints no note and creates
  // nothing.
  EXPECT_FALSE(choose_data_folders("", nullptr, nullptr, app_data).root) << "no data folder: nothing to move";
  fs::create_directory("data");
  DataFolders writable = choose_data_folders("", nullptr, nullptr, app_data);
  EXPECT_FALSE(writable.root);
  EXPECT_EQ(writable.note, "");
  EXPECT_FALSE(fs::exists(mine));
  EXPECT_FALSE(choose_data_folders("", nullptr, nullptr, "").root) << "no application-data folder";

  ASSERT_TRUE(dev.open_display(gfx::SCREEN_W, gfx::SCREEN_H));
  make_world();
  write_file("data/hiscore.dat", {0x2c, 0x01, 0, 0});
  fs::permissions("data", fs::perms::owner_read | fs::perms::owner_exec);
  // A probe file checks whether the read-only mode is enforced; if the write works, the rights are
  // restored before skipping.
  if (std::ofstream("data/probe").is_open()) {
    fs::permissions("data", fs::perms::owner_all, fs::perm_options::add);
    GTEST_SKIP() << "this system lets this user write into the folder anyway";
  }
  testing::internal::CaptureStderr();
  // The switch to the application-data folder is reported as exactly one stderr line naming it.
  use_data_folders("", nullptr, nullptr, app_data);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find(mine), std::string::npos) << err;
  // The score is still read from data/, where 0x2C, 0x01 gives 300, while the save of 301 lands
  // only in the application-data folder as 0x2D, 0x01.
  best_score_file(0);
  EXPECT_EQ(player->best_sc, 300) << "the best score beside the program is still read";
  player->best_sc = 301;
  best_score_file(1);
  EXPECT_EQ(read_file(mine + "/hiscore.dat"), (std::vector<uint8_t>{0x2d, 0x01, 0, 0}));
  // Restores write rights so data/ can be removed later.
  fs::permissions("data", fs::perms::owner_all, fs::perm_options::add);
}

}  // namespace
