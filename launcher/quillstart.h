#pragma once

#include "platform/msgbox.h"

#include <string>

namespace launcher {

// This command dials the dial-up connection; its registered entry only chooses its winsock files.
inline constexpr const char* kDialUpCommand = "CONNECT TO FLASHNET";

// Exit status: done is a started command, or with "/N" a completed swap.
enum ExitStatus : int { kDone = 0, kNotDone = 1 };

struct CommandLine {
    std::string command;
    bool StartAfterSwap = true;
};

// What follows the program's name: its arguments joined by single spaces.
std::string JoinArguments(int argc, const char* const* argv);
// "/N" followed by a blank, or alone, clears StartAfterSwap; the blank goes too.
CommandLine ParseCommandLine(const std::string& commandLine);
// The text before the command's last separator, or empty text when it holds none.
std::string FolderPart(const std::string& command);
// The folder to make current before the start, or empty text to keep the current one.
std::string FolderToEnter(const std::string& command);

enum class LauncherMessage {
    NoCommandLineArgument,
    NoDefaultConfiguration,
    OldConfigurationVersion,
    CommandNotRegistered,
    WinsockNotFound,
    CommandDoesntExsist,
};

platform::Message MessageFor(LauncherMessage which);
void Show(LauncherMessage which);

// The whole run of Quillstart on its command line; gives the exit status.
[[nodiscard]] int Quillstart(const std::string& commandLine);
// The start without a swap that follows the messages about a missing piece of set-up.
[[nodiscard]] int StartCommand(const CommandLine& line);

} // namespace launcher
