#pragma once

#include <string>
#include <vector>

namespace platform {

// Stands in for Shell: starts the program at exactly this path (no shell, no search of PATH)
// with the given arguments, in a session of its own, and does not wait for it. Returns 0 or a
// numbered error: 53 no such file, 75 it cannot be executed.
int Shell(const std::string& program, const std::vector<std::string>& arguments = {});

// The first executable file of that name in the folders of PATH, or empty text when none has it.
std::string FindOnPath(const std::string& name);

} // namespace platform
