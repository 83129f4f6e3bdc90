#pragma once

#include <string>

namespace manager {

// Quilldesk's help file: QIL.HLP among the programs' data (platform::DataFile).
std::string HelpFilePath();

// Shows the help file in the help viewer: forces the file, then hands on the caller's own
// command (HELP_CONTENTS, HELP_KEY with its keyword, or HELP_CONTEXT with its topic number).
void HelpRequest(int command, const std::string& key = {}, int context = 0);

} // namespace manager
