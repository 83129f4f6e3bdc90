#pragma once

#include <string>

namespace platform {

// A folder of the user's own, such as the desktop, as the XDG user-dirs rules give it: the
// environment's XDG_NAME_DIR when it holds an absolute path, else the line XDG_NAME_DIR="..." of
// user-dirs.dirs in the user's configuration folder ("$HOME/..." or an absolute path), else the
// default folder under home. Empty text when none can be told.
std::string UserDir(const std::string& name, const std::string& defaultUnderHome);
// An XDG base folder (XDG_DATA_HOME, ...): the variable's value when it holds an absolute path,
// else the default under home; empty text when home is not an absolute path either.
std::string XdgBaseFolder(const char* variable, const std::string& defaultUnderHome);

} // namespace platform
