// gobblestamp-headless SCRIPT: plays the real game on the headless device,
// driven by an input script, writing pictures, state snapshots and a trace.
// Exit codes: 0 the game shut down by itself, 3 the script's `end`, 2 a script
// error (SCRIPT:LINE: message on stderr), 1 anything else.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "runner.h"
#include "script.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gobblestamp-headless SCRIPT\n");
    return 1;
  }
  const std::string script_path = argv[1];
  std::ifstream in(script_path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s:0: cannot read the script\n", script_path.c_str());
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  headless::Script script;
  std::string error;
  if (!headless::parse_script(text.str(), script, error)) {
    std::fprintf(stderr, "%s:%s\n", script_path.c_str(), error.c_str());
    return 2;
  }
  if (!headless::load(script_path, std::move(script))) return 2;
  const int code = headless::run();
  headless::finish(code == 0 ? 0 : 1);
}
