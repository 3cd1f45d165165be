// What the tests need from the system, on POSIX systems and on Windows alike:
// scratch folders, environment variables, FIFOs and starting the runner as a
// child. (windows.h stays in portable.cpp: its macros clash with the game's
// key names.)
#pragma once
#include <chrono>
#include <filesystem>
#include <string>

namespace portable {

namespace fs = std::filesystem;

// A new empty folder in the system's temporary folder, its name starting with
// `stem`; empty when none could be made.
fs::path scratch_dir(const std::string& stem);

// Sets (or with null removes) an environment variable.
void set_env(const char* name, const char* value);

constexpr bool running_on_windows() {
#ifdef _WIN32
  return true;
#else
  return false;
#endif
}

// A FIFO (named pipe in the file system): POSIX systems only; false elsewhere.
bool make_fifo(const fs::path& p);

// The name of a program built beside the tests.
inline fs::path program(const fs::path& dir, const std::string& name) {
  return dir / (running_on_windows() ? name + ".exe" : name);
}

struct Child {
  int code = -1;        // exit code; -1 killed, by a signal or for its deadline
  bool hung = false;
  long max_rss_kb = 0;  // peak resident memory (the peak working set on Windows)
};

// Runs `exe ARG` in `dir`, stdout discarded and stderr into dir/stderr.txt;
// a child still running after `deadline` is killed.
Child run_child(const fs::path& exe, const std::string& arg, const fs::path& dir, std::chrono::seconds deadline);

}  // namespace portable
