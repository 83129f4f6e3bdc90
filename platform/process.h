#pragma once

#include "files.h"

#include <string>
#include <vector>

namespace platform {

// Starts argv[0] at exactly that place (no shell, no search of PATH) with the rest of argv as its
// arguments, in a session of its own, and does not wait for it; with our environment, or with
// the one given. Returns 0 or a numbered error: 53 no such file, 75 it cannot be executed. The
// started program's process number goes to started, when given.
[[nodiscard]] int StartDetached(const std::vector<std::string>& argv, long* started = nullptr);
[[nodiscard]] int StartDetached(const std::vector<std::string>& argv,
                                const std::vector<std::string>& environment,
                                long* started = nullptr);

// Runs the program with the given arguments and our environment, its output thrown away, and
// waits for its end, at most that many seconds. Returns 0 when it ended with status 0, or a
// numbered error.
[[nodiscard]] int RunToEnd(const std::string& program, const std::vector<std::string>& arguments,
                           int seconds);

// The process has ended: it is gone, or it is a zombie that its parent has not reaped yet (a
// program started detached is not our child, so it is never reaped by us).
bool ProcessEnded(long pid);

// Keeps the lock for a program just started, until it has opened one of the files, has ended, or
// the bound has passed, whichever comes first, and returns at once: a process of its own keeps
// the lock's descriptor, and nothing else of ours, so the caller may end meanwhile. The program
// must be a child of ours. An open that comes before the watch is set only makes the hold last
// until the program's end or the bound.
void HoldForProgram(FolderLock lock, const std::vector<std::string>& files, long program,
                    int boundMs);

// The first executable file of that name in the folders of PATH, or empty text when none has it.
std::string FindOnPath(const std::string& name);

} // namespace platform
