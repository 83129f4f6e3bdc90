#pragma once

#include <QString>

namespace editor {

// Every document command: "NEW", "OPEN", "DEFAULT", "SAVE", "SAVEAS" (recognised by their
// beginning, in any case) or the full path of a configuration to open. Sets the hourglass and
// leaves the restoring to the caller.
void ConfigCommand(const QString& command);

} // namespace editor
