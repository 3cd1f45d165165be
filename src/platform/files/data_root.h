// Where game paths that start with the data folder lead. By default nowhere
// special: "data" is the working directory's folder of that name, matched by
// case like any other path. A program that is installed points it instead at
// folders of its own: a list searched in order when reading, and one folder
// that receives what is written (or none, when writes are to be dropped).
// The rest of the path keeps its case rules inside whichever folder it lands.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace files {

struct DataRoot {
  std::vector<std::string> read;   // searched in order; a path found in none lands in the first
  std::string write;               // "" : writes are accepted and dropped (the caller said why)
};

// nullopt restores the working directory's data folder.
void set_data_root(std::optional<DataRoot> root);
const DataRoot* data_root();   // null while the working directory's data folder is used

// True for the first component of a game path that names the data folder, in any case.
bool is_data_name(const std::string& component);

// The running executable's absolute path with links resolved, "" when unknown.
std::string executable_path();
// `path` as an absolute path with links resolved when it names a folder, else "".
std::string real_folder(const std::string& path);
// The XDG base folder for user data: $XDG_DATA_HOME when absolute, else
// $HOME/.local/share; "" when neither is usable. Arguments may be null.
std::string user_data_home(const char* xdg_data_home, const char* home);
// The user's own folder for programs' data on Windows (the roaming
// application-data folder), "" on systems that have the XDG one instead.
std::string user_app_data();
// Creates `path` and its missing parents (new ones private to the user) and
// proves it takes new files. False with the reason in `why` otherwise.
bool prepare_writable_folder(const std::string& path, std::string& why);

}  // namespace files
