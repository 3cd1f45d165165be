// Where the desktop game keeps its files. From a checkout (no installed data
// folder beside the executable) it uses the working directory's data/, as it
// always has. Installed as <prefix>/bin/gobblestamp with the sounds in
// <prefix>/share/gobblestamp, it reads the sounds from there and keeps the
// best score and the glasses mode in the user's XDG data folder
// ($XDG_DATA_HOME/gobblestamp, by default ~/.local/share/gobblestamp),
// never writing into the install.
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
// values (either may be null). Creates the user's folder when installed.
DataFolders choose_data_folders(const std::string& exe_path, const char* xdg_data_home, const char* home);
// Chooses as above, hands the choice to the file layer and prints the note,
// if any, once on stderr. The game calls it once at start-up with its own
// executable and environment.
void use_data_folders(const std::string& exe_path, const char* xdg_data_home, const char* home);
