// Where the desktop game keeps its files. From a checkout (no installed data
// folder beside the executable) it uses the working directory's data/, as it
// always has. Installed as <prefix>/bin/gobblestamp with the sounds in
// <prefix>/share/gobblestamp, it reads the sounds from there and keeps the
// best score and the glasses mode in the user's XDG data folder
// ($XDG_DATA_HOME/gobblestamp, by default ~/.local/share/gobblestamp),
// never writing into the install. Not installed, on a system with a per-user
// application-data folder (Windows), the saves go to its Gobblestamp folder
// when the working directory's data folder takes no files (a game unpacked
// under Program Files, say), with one note saying so.
#pragma once
#include <optional>
#include <string>

#include "platform/files/files.h"

// The install's data folder relative to the folder holding the executable.
#ifndef GOBBLE_DATA_FROM_BIN
#define GOBBLE_DATA_FROM_BIN "../share/gobblestamp"
#endif

struct DataFolders {
  std::optional<files::DataRoot> root;   // nullopt: the working directory's data/
  std::string note;                      // for the player when the saves cannot be kept, else ""
};

// The choice for an executable at `exe_path` with the given environment
// values (either may be null) and application-data folder ("" for none).
// Creates the user's folder when it is to be used.
DataFolders choose_data_folders(const std::string& exe_path, const char* xdg_data_home, const char* home,
                                const std::string& app_data = "");
// Chooses as above, hands the choice to the file layer and prints the note,
// if any, once on stderr. The game calls it once at start-up with its own
// executable and environment.
void use_data_folders(const std::string& exe_path, const char* xdg_data_home, const char* home,
                      const std::string& app_data = "");
