#include "shell/data_folders.h"

#include <cstdio>

DataFolders choose_data_folders(const std::string& exe_path, const char* xdg_data_home, const char* home) {
  DataFolders out;
  size_t slash = exe_path.rfind('/');
  if (slash == std::string::npos) return out;
  std::string installed = files::real_folder(exe_path.substr(0, slash + 1) + GOBBLE_DATA_FROM_BIN);
  if (installed.empty()) return out;

  files::DataRoot root;
  std::string base = files::user_data_home(xdg_data_home, home), why;
  if (base.empty()) {
    out.note = "no home folder (neither XDG_DATA_HOME nor HOME is an absolute path)";
  } else {
    std::string mine = base + "/gobblestamp";
    if (files::prepare_writable_folder(mine, why))
      root.write = mine;
    else
      out.note = why;
    // Saves already there are still read from a folder that takes no more.
    if (!files::real_folder(mine).empty()) root.read.push_back(mine);
  }
  root.read.push_back(installed);
  if (!out.note.empty())
    out.note = "gobblestamp: the best score and the glasses mode will not be saved: " + out.note;
  out.root = std::move(root);
  return out;
}

void use_data_folders(const std::string& exe_path, const char* xdg_data_home, const char* home) {
  DataFolders d = choose_data_folders(exe_path, xdg_data_home, home);
  files::set_data_root(d.root);
  if (!d.note.empty()) std::fprintf(stderr, "%s\n", d.note.c_str());
}
