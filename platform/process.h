#pragma once

#include <string>
#include <vector>

namespace platform {

// Starts argv[0] at exactly that place (no shell, no search of PATH) with the rest of argv as its
// arguments, in a session of its own, and does not wait for it; with our environment, or with
// the one given. Returns 0 or a numbered error: 53 no such file, 75 it cannot be executed.
[[nodiscard]] int StartDetached(const std::vector<std::string>& argv);
[[nodiscard]] int StartDetached(const std::vector<std::string>& argv,
                                const std::vector<std::string>& environment);

// Runs the program with the given arguments and our environment, its output thrown away, and
// waits for its end, at most that many seconds. Returns 0 when it ended with status 0, or a
// numbered error.
[[nodiscard]] int RunToEnd(const std::string& program, const std::vector<std::string>& arguments,
                           int seconds);

// The process has ended: it is gone, or it is a zombie that its parent has not reaped yet (a
// program started detached is not our child, so it is never reaped by us).
bool ProcessEnded(long pid);

// The first executable file of that name in the folders of PATH, or empty text when none has it.
std::string FindOnPath(const std::string& name);

} // namespace platform
