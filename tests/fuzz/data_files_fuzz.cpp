// Fuzzes the two four-byte files through the game's own readers: each input is
// written as data/hiscore.dat and data/anaglyph3d.dat in a private working
// directory, then best_score_file(0) and glasses_setup(1) read them (the
// glasses path is spelt "Data\...", so the folder is also found by case).
// The best score must be the little-endian value of the first four bytes,
// missing high bytes 0; the glasses mode that value when it is 0..4 and 0
// otherwise, with the eye colours of that mode, or untouched for mode 0.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "gameplay/player.h"
#include "render/stereo_drawer.h"
#include "shell/game.h"

namespace {

namespace fs = std::filesystem;

fs::path work_dir;

[[noreturn]] void fail(const char* what, long long got, long long want) {
  std::fprintf(stderr, "data files fuzz: %s: got %lld, want %lld\n", what, got, want);
  std::abort();
}

// A new file each time: truncating one that holds data costs ext4 a flush to disk.
void write_file(const char* path, const uint8_t* data, size_t size) {
  ::unlink(path);
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) fail("cannot write the input file", errno, 0);
  for (size_t done = 0; done < size;) {
    const ssize_t w = ::write(fd, data + done, size - done);
    if (w <= 0) fail("cannot write the input file", errno, 0);
    done += size_t(w);
  }
  ::close(fd);
}

void remove_work_dir() {
  std::error_code ec;
  fs::current_path("/", ec);
  fs::remove_all(work_dir, ec);
}

// The eye colours each glasses mode sets, as the menu promises them.
constexpr std::array<std::array<int, 6>, 5> EYES = {{
    {0, 0, 0, 0, 0, 0},
    {140, 4, 40, 4, 100, 20},
    {4, 100, 20, 140, 4, 10},
    {4, 80, 60, 140, 4, 10},
    {4, 20, 140, 140, 4, 20},
}};
constexpr std::array<int, 6> UNTOUCHED = {11, 12, 13, 14, 15, 16};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* tmp = std::getenv("TMPDIR");
  std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/gobble-fuzz-XXXXXX";
  if (!mkdtemp(tmpl.data())) fail("cannot make a working directory", errno, 0);
  work_dir = tmpl;
  fs::current_path(work_dir);
  fs::create_directory("data");
  std::atexit(remove_work_dir);
  stereo_drawer = std::make_shared<bqdraw_tag>();
  player = std::make_shared<player_tag>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  write_file("data/hiscore.dat", data, size);
  write_file("data/anaglyph3d.dat", data, size);
  uint32_t u = 0;
  for (size_t i = 0; i < size && i < 4; i++) u |= uint32_t(data[i]) << (8 * i);
  const int32_t want = int32_t(u);

  player->best_sc = 123456789;   // a value no file read could leave by accident
  best_score_file(0);
  if (player->best_sc != want) fail("best score", player->best_sc, want);

  glasses_mode = -7;
  auto& d = *stereo_drawer;
  d.slc(UNTOUCHED[0], UNTOUCHED[1], UNTOUCHED[2], UNTOUCHED[3], UNTOUCHED[4], UNTOUCHED[5]);
  glasses_setup(1);
  const int want_mode = want >= 0 && want <= 4 ? want : 0;
  if (glasses_mode != want_mode) fail("glasses mode", glasses_mode, want_mode);
  const std::array<int, 6> eyes = {d.leye_r, d.leye_g, d.leye_b, d.reye_r, d.reye_g, d.reye_b};
  const std::array<int, 6>& want_eyes = want_mode == 0 ? UNTOUCHED : EYES[size_t(want_mode)];
  for (size_t i = 0; i < 6; i++)
    if (eyes[i] != want_eyes[i]) fail("eye colour", eyes[i], want_eyes[i]);
  return 0;
}
