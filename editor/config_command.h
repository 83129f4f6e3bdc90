#pragma once

#include <QString>

#include <string>

namespace manager {
class mdiMain;
}

namespace editor {

// Every document command: "NEW", "OPEN", "DEFAULT", "SAVE", "SAVEAS" (recognised by their
// beginning, in any case) or the full path of a configuration to open. Sets the hourglass and
// leaves the restoring to the caller.
void ConfigCommand(const QString& command);

// The File menu's and the toolbar's words go to ConfigCommand.
void ConnectConfigCommand(manager::mdiMain& main);

// A window's caption after an open or a save: the file's name behind its last separator.
QString ConfigCaption(const std::string& fileName);

} // namespace editor
