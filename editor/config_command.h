#pragma once

#include <string>

namespace editor {

// Every document command: "NEW", "OPEN", "DEFAULT", "SAVE", "SAVEAS" (recognised by their
// beginning, in any case) or the full path of a configuration to open, as the bytes that name
// the file. Sets the hourglass and leaves the restoring to the caller.
void ConfigCommand(const std::string& command);

} // namespace editor
