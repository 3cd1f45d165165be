#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files/files.h"
#include "platform/files/data_root.h"
#include "portable.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Each test runs in a fresh temporary working directory.
class FilesTest : public ::testing::Test {
 protected:
  fs::path old_cwd, dir;
  void SetUp() override {
    old_cwd = fs::current_path();
    dir = portable::scratch_dir("gobble_files_");
    ASSERT_FALSE(dir.empty());
    fs::current_path(dir);
  }
  void TearDown() override {
    files::set_write_observer(nullptr);
    files::set_data_root(std::nullopt);
    fs::current_path(old_cwd);
    fs::permissions(dir / "data", fs::perms::owner_all, fs::perm_options::add, ec_);
    fs::remove_all(dir, ec_);
  }
  static void put(const fs::path& path, const Bytes& b) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  }
  static Bytes get(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  static std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::error_code ec_;
};

bool save_int(const std::string& path, int32_t v) {
  files::FileRef f = files::open_write(path);
  if (!f) return false;
  files::write_int(*f, v);
  return files::close(std::move(f));
}

TEST_F(FilesTest, NamesAreMatchedWithoutRegardToCase) {
  fs::create_directory("data");
  ASSERT_TRUE(save_int("Data\\anaglyph3d.dat", 3));
  ASSERT_TRUE(save_int("data\\hiscore.dat", 300));
  EXPECT_EQ(entries("."), (std::vector<std::string>{"data"}));
  EXPECT_EQ(entries("data"), (std::vector<std::string>{"anaglyph3d.dat", "hiscore.dat"}));
  EXPECT_EQ(get("data/hiscore.dat"), (Bytes{0x2c, 0x01, 0, 0}));

  fs::create_directory("data/Sub");
  put("data/Sub/Throw.OGG", {1});
  const struct { const char* game_path; const char* real; } cases[] = {
      {"DATA\\sub\\throw.ogg", "data/Sub/Throw.OGG"},
      {"data\\HISCORE.DAT", "data/hiscore.dat"},
      {"data\\\\hiscore.dat", "data/hiscore.dat"},
      {"data\\missing\\x.dat", "data/missing/x.dat"},
      {"Data\\hiscore.dat", "data/hiscore.dat"},
  };
  for (const auto& c : cases) EXPECT_EQ(files::resolve(c.game_path), c.real) << c.game_path;
}

// One entry, spelt otherwise than the game spells it: every spelling reaches
// it by its own name, and a save replaces it under that name. (On Windows the
// file system would accept any spelling as existing: only the folder's
// listing tells the real one.)
TEST_F(FilesTest, AnEntrySpeltOtherwiseIsFoundByItsOwnName) {
  fs::create_directory("DATA");
  put("DATA/HiScore.DAT", {1, 0, 0, 0});
  for (const char* p : {"data\\hiscore.dat", "Data\\HISCORE.dat", "DATA\\HiScore.DAT"})
    EXPECT_EQ(files::resolve(p), "DATA/HiScore.DAT") << p;
  ASSERT_TRUE(save_int("data\\hiscore.dat", 7));
  EXPECT_EQ(entries("."), (std::vector<std::string>{"DATA"}));
  EXPECT_EQ(entries("DATA"), (std::vector<std::string>{"HiScore.DAT"}));
  EXPECT_EQ(get("DATA/HiScore.DAT"), (Bytes{7, 0, 0, 0}));
}

// Folders with names outside ASCII (a user's own folder, say) are reached and
// written, in UTF-8 as the game's paths are.
TEST_F(FilesTest, FolderNamesOutsideAsciiWork) {
  const std::u8string name = u8"\u00e9t\u00e9 \u732b";
  const std::string folder(name.begin(), name.end());
  const fs::path data = fs::path(name) / "data";
  fs::create_directories(data);
  put(data / "hiscore.dat", {5, 0, 0, 0});
  const std::string game_path = folder + "\\Data\\hiscore.dat";
  EXPECT_EQ(files::path_type(game_path), files::PATH_FILE);
  files::FileRef f = files::open_read(game_path);
  ASSERT_TRUE(f);
  EXPECT_EQ(files::read_int(*f), 5);
  f.reset();
  ASSERT_TRUE(save_int(game_path, 6));
  EXPECT_EQ(get(data / "hiscore.dat"), (Bytes{6, 0, 0, 0}));
  EXPECT_EQ(entries(data), (std::vector<std::string>{"hiscore.dat"}));
}

// Two entries differing only in case cannot stand side by side on Windows.
TEST_F(FilesTest, CaseVariantsSideBySideShareOneEntry) {
  if (portable::running_on_windows()) GTEST_SKIP() << "Windows folders hold no two names differing only in case";
  fs::create_directory("data");
  put("data/hiscore.dat", {1});
  // Beside a case variant every spelling still reaches the one folder data,
  // and among variants only, every spelling reaches the same one.
  fs::create_directory("Data");
  EXPECT_EQ(files::resolve("Data\\hiscore.dat"), "data/hiscore.dat");
  EXPECT_EQ(files::resolve("data\\hiscore.dat"), "data/hiscore.dat");
  fs::create_directory("data/Mix");
  fs::create_directory("data/MIX");
  EXPECT_EQ(files::resolve("data\\mix"), "data/MIX");
  EXPECT_EQ(files::resolve("data\\Mix"), "data/MIX");
}

TEST_F(FilesTest, OnlyRegularFilesAndFoldersHaveAType) {
#ifdef _WIN32
  GTEST_SKIP() << "FIFOs and symbolic links as POSIX systems have them";
#else
  fs::create_directory("data");
  put("data/file", {1, 2});
  ASSERT_EQ(mkfifo("data/fifo", 0644), 0);
  fs::create_symlink("nowhere", "data/dangling");
  fs::create_symlink("file", "data/link");
  fs::create_directory_symlink(".", "data/folderlink");
  const struct { const char* path; files::PathType type; } cases[] = {
      {"data\\file", files::PATH_FILE},     {"data", files::PATH_FOLDER},
      {"data\\fifo", files::PATH_NONE},     {"data\\dangling", files::PATH_NONE},
      {"data\\link", files::PATH_FILE},     {"data\\folderlink", files::PATH_FOLDER},
      {"data\\missing", files::PATH_NONE},  {"DATA\\FILE", files::PATH_FILE},
  };
  for (const auto& c : cases) EXPECT_EQ(files::path_type(c.path), c.type) << c.path;

  // None of these may be opened (a FIFO without a writer would block).
  for (const char* p : {"data", "data\\fifo", "data\\dangling", "data\\missing", "data\\folderlink"})
    EXPECT_FALSE(files::open_read(p)) << p;
  EXPECT_TRUE(files::open_read("data\\link"));
  Bytes out{9};
  EXPECT_FALSE(files::read_all("data\\fifo", out, 100));
  EXPECT_TRUE(out.empty());
#endif
}

// Windows' device names are no files, whatever folder they are asked for in.
TEST_F(FilesTest, DeviceNamesAreNoFiles) {
  if (!portable::running_on_windows()) GTEST_SKIP() << "device names are Windows' own";
  fs::create_directory("data");
  for (const char* p : {"NUL", "data\\CON", "data\\nul.dat", "COM1"}) {
    EXPECT_EQ(files::path_type(p), files::PATH_NONE) << p;
    EXPECT_FALSE(files::open_read(p)) << p;
  }
}

// Up to four bytes little-endian; missing high bytes are 0, later bytes wait.
TEST_F(FilesTest, ReadIntTakesUpToFourBytes) {
  const struct { Bytes bytes; std::vector<int32_t> reads; } cases[] = {
      {{}, {0}},
      {{0x2c, 0x01}, {300, 0}},
      {{0xff, 0xff, 0xff, 0xff}, {-1}},
      {{0x80}, {128}},
      {{0x01, 0x02, 0x03, 0x04, 0x05}, {0x04030201, 5, 0}},
      {{0x00, 0x00, 0x00, 0x80}, {INT32_MIN}},
  };
  for (const auto& c : cases) {
    put("f.dat", c.bytes);
    files::FileRef f = files::open_read("F.DAT");
    ASSERT_TRUE(f);
    for (int32_t want : c.reads) EXPECT_EQ(files::read_int(*f), want);
    EXPECT_TRUE(files::close(std::move(f)));
  }
}

TEST_F(FilesTest, WritingReplacesTheTargetOnlyWhenCommitted) {
  fs::create_directory("data");
  put("data/hiscore.dat", {0x2c, 0x01, 0, 0});
  std::vector<std::pair<std::string, Bytes>> seen;
  static std::vector<std::pair<std::string, Bytes>>* sink;
  sink = &seen;
  files::set_write_observer([](const std::string& p, const Bytes& b) { sink->push_back({p, b}); });

  {
    files::FileRef f = files::open_write("data\\hiscore.dat");
    ASSERT_TRUE(f);
    files::write_int(*f, -2);
    EXPECT_EQ(get("data/hiscore.dat"), (Bytes{0x2c, 0x01, 0, 0})) << "old file intact while writing";
    // Dropped without close: as if the program died here.
  }
  EXPECT_EQ(get("data/hiscore.dat"), (Bytes{0x2c, 0x01, 0, 0}));
  EXPECT_EQ(entries("data"), (std::vector<std::string>{"hiscore.dat"}));
  EXPECT_TRUE(seen.empty());

  files::FileRef f = files::open_write("data\\hiscore.dat");
  ASSERT_TRUE(f);
  files::write_int(*f, -2);
  files::write_int(*f, 7);
  EXPECT_TRUE(files::close(std::move(f)));
  EXPECT_EQ(get("data/hiscore.dat"), (Bytes{0xfe, 0xff, 0xff, 0xff, 7, 0, 0, 0}));
  EXPECT_EQ(entries("data"), (std::vector<std::string>{"hiscore.dat"}));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, "data\\hiscore.dat");
  EXPECT_EQ(seen[0].second, (Bytes{0xfe, 0xff, 0xff, 0xff, 7, 0, 0, 0}));
}

TEST_F(FilesTest, UnusualTargetsAreReplacedOrRefused) {
#ifdef _WIN32
  GTEST_SKIP() << "FIFOs and symbolic links as POSIX systems have them";
#else
  fs::create_directory("data");
  ASSERT_EQ(mkfifo("data/fifo", 0644), 0);
  fs::create_symlink("nowhere", "data/dangling");
  put("data/real.dat", {1});
  fs::create_symlink("real.dat", "data/link.dat");

  EXPECT_TRUE(save_int("data\\fifo", 1));
  EXPECT_EQ(files::path_type("data\\fifo"), files::PATH_FILE);
  EXPECT_TRUE(save_int("data\\dangling", 2));
  EXPECT_EQ(get("data/dangling"), (Bytes{2, 0, 0, 0}));
  EXPECT_TRUE(save_int("data\\link.dat", 3));
  EXPECT_TRUE(fs::is_symlink("data/link.dat"));
  EXPECT_EQ(get("data/real.dat"), (Bytes{3, 0, 0, 0}));
#endif
}

TEST_F(FilesTest, FoldersAndMissingFoldersAreNeverWritten) {
  fs::create_directory("data");
  fs::create_directory("data/folder");
  EXPECT_FALSE(files::open_write("data\\folder")) << "a folder is never replaced";
  EXPECT_FALSE(files::open_write("nodata\\hiscore.dat")) << "missing folder";
  EXPECT_TRUE(fs::is_directory("data/folder"));
}

TEST_F(FilesTest, AFailedCommitReportsFalseAndLeavesNoTemporaryFile) {
  fs::create_directory("data");
  files::FileRef f = files::open_write("data\\hiscore.dat");
  ASSERT_TRUE(f);
  files::write_int(*f, 5);
  fs::create_directory("data/hiscore.dat");   // the name is taken before the commit
  EXPECT_FALSE(files::close(std::move(f)));
  EXPECT_EQ(entries("data"), (std::vector<std::string>{"hiscore.dat"}));
  EXPECT_TRUE(fs::is_directory("data/hiscore.dat"));
}

TEST_F(FilesTest, ReadOnlyFolderRefusesWriting) {
  fs::create_directory("data");
  put("data/hiscore.dat", {9, 0, 0, 0});
  fs::permissions("data", fs::perms::owner_read | fs::perms::owner_exec);
  // Whether the folder really refuses: root ignores the mode, and Windows
  // reads a folder's read-only mark as no refusal at all.
  if (std::ofstream("data/probe").is_open()) {
    fs::remove("data/probe");
    GTEST_SKIP() << "this system lets this user write into the folder anyway";
  }
  EXPECT_FALSE(files::open_write("data\\hiscore.dat"));
  EXPECT_EQ(get("data/hiscore.dat"), (Bytes{9, 0, 0, 0}));
}

TEST_F(FilesTest, ReadAllHonoursTheCap) {
  Bytes ten{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  put("s.ogg", ten);
  put("empty.ogg", {});
  Bytes out;
  EXPECT_TRUE(files::read_all("S.ogg", out, 10));
  EXPECT_EQ(out, ten);
  EXPECT_FALSE(files::read_all("s.ogg", out, 9));
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(files::read_all("empty.ogg", out, 0));
  EXPECT_FALSE(files::read_all("none.ogg", out, 100));
}

}  // namespace

namespace {

// An installed game's layout: the user's folder read first and written, the
// install's folder read behind it and never written.
TEST_F(FilesTest, ADataRootSendsDataPathsToItsFolders) {
  fs::create_directories("share/gobblestamp");
  fs::create_directories("user/gobblestamp");
  fs::create_directory("data");
  put("share/gobblestamp/throw.ogg", {1});
  put("share/gobblestamp/hiscore.dat", {7, 0, 0, 0});   // planted: unread while the user has one
  put("user/gobblestamp/Hiscore.DAT", {9, 0, 0, 0});
  put("data/throw.ogg", {2});
  const std::string user = (dir / "user/gobblestamp").string(), install = (dir / "share/gobblestamp").string();
  files::set_data_root(files::DataRoot{{user, install}, user});

  const struct { const char* game_path; std::string real; } cases[] = {
      {"DATA\\Throw.OGG", install + "/throw.ogg"},        // only the install has it
      {"data\\hiscore.dat", user + "/Hiscore.DAT"},       // the user's folder first, by case
      {"Data\\anaglyph3d.dat", user + "/anaglyph3d.dat"}, // in neither: the first folder
      {"nodata\\x", "nodata/x"},                          // other paths keep the working directory
  };
  for (const auto& c : cases) EXPECT_EQ(files::resolve(c.game_path), c.real) << c.game_path;
  EXPECT_EQ(files::path_type("Data\\anaglyph3d.dat"), files::PATH_NONE);
  Bytes sound;
  ASSERT_TRUE(files::read_all("data\\throw.ogg", sound, 10));
  EXPECT_EQ(sound, Bytes{1});

  // Written files land in the user's folder, matched by case there, and the
  // install is never touched, even where it holds a file of that name.
  ASSERT_TRUE(save_int("Data\\anaglyph3d.dat", 3));
  ASSERT_TRUE(save_int("data\\HISCORE.dat", 300));
  ASSERT_TRUE(save_int("data\\throw.ogg", 4));
  EXPECT_EQ(entries(user), (std::vector<std::string>{"Hiscore.DAT", "anaglyph3d.dat", "throw.ogg"}));
  EXPECT_EQ(get(user + "/Hiscore.DAT"), (Bytes{0x2c, 0x01, 0, 0}));
  EXPECT_EQ(entries(install), (std::vector<std::string>{"hiscore.dat", "throw.ogg"}));
  EXPECT_EQ(get(install + "/throw.ogg"), Bytes{1});
  EXPECT_EQ(get("data/throw.ogg"), Bytes{2});

  files::set_data_root(std::nullopt);
  EXPECT_EQ(files::resolve("Data\\throw.ogg"), "data/throw.ogg");
}

// Without a folder for writes, saving succeeds in the game's eyes and leaves
// nothing anywhere; reading still goes through the folders.
TEST_F(FilesTest, ADataRootWithoutAWriteFolderDropsWrites) {
  fs::create_directory("install");
  put("install/hiscore.dat", {5, 0, 0, 0});
  files::set_data_root(files::DataRoot{{(dir / "install").string()}, ""});
  std::vector<std::string> seen;
  static std::vector<std::string>* sink;
  sink = &seen;
  files::set_write_observer([](const std::string& p, const Bytes&) { sink->push_back(p); });

  EXPECT_TRUE(save_int("data\\hiscore.dat", 300));
  EXPECT_EQ(get("install/hiscore.dat"), (Bytes{5, 0, 0, 0}));
  EXPECT_EQ(entries("."), (std::vector<std::string>{"install"}));
  EXPECT_EQ(entries("install"), (std::vector<std::string>{"hiscore.dat"}));
  EXPECT_TRUE(seen.empty()) << "nothing was committed";
  files::FileRef f = files::open_read("data\\hiscore.dat");
  ASSERT_TRUE(f);
  EXPECT_EQ(files::read_int(*f), 5);
}

}  // namespace
