#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Creates or replaces a shortcut: the desktop entry NAME.desktop in the folder given relative to
// the menu's programs folder ($XDG_DATA_HOME/applications); a folder beginning with
// "..\..\Desktop" leads to the user's desktop folder (UserDir) instead. The entry starts the
// target with the arguments as its one argument and shows the name and Quillet's icon (DataFile).
// A missing programs folder is made (mode 0700); a group folder, and the desktop folder, must
// exist. An entry on the desktop may be executed. The target starts with the environment's
// settings ("NAME=VALUE") added, through env, as Wine's own entries set WINEPREFIX. Gives 0 when
// no shortcut was made, 1 when it was.
[[nodiscard]] std::int32_t fCreateShellLink(const std::string& folder, const std::string& name,
                                            const std::string& target, const std::string& arguments,
                                            const std::vector<std::string>& environment = {});

// One argument of a desktop entry's Exec line, as it stands in the file: quoted, with the
// characters that the format reserves escaped, so that the launcher hands it on unchanged.
std::string ExecArgument(const std::string& argument);

} // namespace platform
