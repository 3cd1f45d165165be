// A scratch working directory for a headless game: /tmp/gobble-NAME-XXXXXX
// with data/ holding a copy of the game's sounds. Empty when it cannot be made.
#pragma once
#include <filesystem>

namespace bench {

std::filesystem::path make_scratch_dir(const char* name);

}  // namespace bench
