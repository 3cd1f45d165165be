/*
 * Makes a fresh directory with mkdtemp and copies the game's .ogg files from the source data
 * directory into its data/. Returns an empty path if mkdtemp fails.
 */
#include "scratch.h"

#include <stdlib.h>

#include <string>

namespace fs = std::filesystem;

namespace bench {

fs::path make_scratch_dir(const char* name) {
  std::string tmpl = std::string("/tmp/gobble-") + name + "-XXXXXX";
  if (!mkdtemp(tmpl.data())) return {};
  const fs::path dir = tmpl, data = fs::path(GOBBLE_SOURCE_DIR) / "data";
  // Errors after mkdtemp are collected in ec and ignored, so the directory is returned even if
  // data/ stays empty.
  std::error_code ec;
  fs::create_directory(dir / "data", ec);
  for (const auto& e : fs::directory_iterator(data, ec))
    if (e.is_regular_file() && e.path().extension() == ".ogg")
      fs::copy_file(e.path(), dir / "data" / e.path().filename(), ec);
  return dir;
}

}  // namespace bench
