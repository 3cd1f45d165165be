/*
 * Decides where the game reads and writes its saved files, and logs to stderr when the best score
 * and glasses mode cannot be kept. choose_data_folders strips the file name from `exe_path` and
 * looks for the installed data folder relative to that directory. If it is found, writes go to a
 * `gobblestamp` folder under the user's data home, and reads list that folder before the installed
 * one. Otherwise beside_the_program works from the working directory's `data` folder, falling back
 * to an app-data `Gobblestamp` folder when `data` cannot take files. use_data_folders hands the
 * chosen root to the files module and prints any note.
 */
#include "shell/data_folders.h"

#include <cstdio>

namespace {

// Beside the program: the working directory's data folder, unless it takes
// no files and there is an application-data folder to keep the saves in.
DataFolders beside_the_program(const std::string& app_data) {
  DataFolders out;
  std::string why;
  // Without an app-data folder the default DataFolders comes back unchanged, with no note.
  if (app_data.empty()) return out;
  const std::string data = files::real_folder("data");
  // Only a `data` folder that exists but cannot be written goes on past here, with `why` holding
  // the reason; a missing or writable one returns the default.
  if (data.empty() || files::prepare_writable_folder(data, why)) return out;
  files::DataRoot root;
  // For example, an app_data of `C:\Users\x\AppData` contains a backslash, so the path becomes
  // `C:\Users\x\AppData\Gobblestamp`.
  const char sep = app_data.find('\\') != std::string::npos ? '\\' : '/';   // the folder's own style
  const std::string mine = app_data + sep + "Gobblestamp";
  std::string why_not_mine;
  if (files::prepare_writable_folder(mine, why_not_mine)) {
    root.write = mine;
    root.read.push_back(mine);
    out.note = "gobblestamp: " + why + "; the best score and the glasses mode are kept in " + mine;
  } else {
    out.note = "gobblestamp: the best score and the glasses mode will not be saved: " + why + "; " + why_not_mine;
  }
  // The app-data folder, when usable, is listed before `data`.
  root.read.push_back(data);
  out.root = std::move(root);
  return out;
}

}  // namespace

DataFolders choose_data_folders(const std::string& exe_path, const char* xdg_data_home, const char* home,
                                const std::string& app_data) {
  DataFolders out;
  size_t slash = exe_path.rfind('/');
  // A bare name such as `gobble` has no directory part, so there is no install layout to check.
  if (slash == std::string::npos) return beside_the_program(app_data);
  // `slash + 1` keeps the trailing slash: `/usr/bin/gobble` becomes `/usr/bin/` followed by
  // GOBBLE_DATA_FROM_BIN.
  std::string installed = files::real_folder(exe_path.substr(0, slash + 1) + GOBBLE_DATA_FROM_BIN);
  if (installed.empty()) return beside_the_program(app_data);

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
  // The installed folder is always listed last, after any user folder.
  root.read.push_back(installed);
  // The prefix is added only when a reason was recorded, so a normal start prints nothing.
  if (!out.note.empty())
    out.note = "gobblestamp: the best score and the glasses mode will not be saved: " + out.note;
  out.root = std::move(root);
  return out;
}

void use_data_folders(const std::string& exe_path, const char* xdg_data_home, const char* home,
                      const std::string& app_data) {
  DataFolders d = choose_data_folders(exe_path, xdg_data_home, home, app_data);
  files::set_data_root(d.root);
  if (!d.note.empty()) std::fprintf(stderr, "%s\n", d.note.c_str());
}
