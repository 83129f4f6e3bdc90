// QilHelp, the help viewer of both programs: one for the user's session.
//   QilHelp --serve    started by a help request; waits for the programs' calls
//   QilHelp [FILE]     opened by hand: the file's contents (the programs' QIL.HLP)
//
// It links no Qt, so that a file opened by hand while a viewer runs reaches that viewer before
// anything is loaded or built. Otherwise it becomes its window program, in the same
// process, so that a caller that started it still watches the viewer.

#include "helpviewer/help_program.h"
#include "platform/files.h"
#include "platform/help_socket.h"
#include "platform/msgbox.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

namespace {

constexpr const char* kUsage =
    "Usage: QilHelp [FILE]\n"
    "       QilHelp --help\n"
    "Quillet's help viewer, one for the user's session. It shows the contents of FILE, a\n"
    "Quillet help file (the programs' own QIL.HLP when none is given), in the viewer that\n"
    "runs already, or else in a window of its own. It ends with status 0, or 1 when its\n"
    "window program cannot be started.\n";
constexpr int kConnectWaitMs = 1000;
constexpr int kReplyWaitMs = 10000;

// A path as the person typed it, made whole against the current folder, since the running
// viewer has another.
std::string Absolute(const std::string& path) {
    if (path.empty() || path.front() == '/')
        return path;
    char folder[4096];
    return ::getcwd(folder, sizeof folder) ? std::string(folder) + "/" + path : path;
}

// Hands the running viewer the file and its contents topic, as Quilldesk's Help, Contents does.
bool HandOver(const std::string& helpFile) {
    const platform::Descriptor connection = platform::ConnectHelpSocket(kConnectWaitMs);
    if (!connection.IsOpen())
        return false;
    bool answered = true;
    for (const int command : {platform::HELP_FORCEFILE, platform::HELP_CONTENTS})
        answered = answered &&
                   platform::ExchangeHelpCall(connection.Get(),
                                              {::getpid(), command, helpFile, {}, 0}, kReplyWaitMs)
                       .has_value();
    return answered;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const bool serving = argc > 1 && std::strcmp(argv[1], "--serve") == 0;
    if (!serving &&
        HandOver(argc > 1 ? Absolute(argv[1]) : platform::DataFile(platform::kHelpFile)))
        return 0;
    const std::string window = platform::HelperProgram(helpviewer::kHelpWindowProgram);
    ::execv(window.c_str(), argv);
    std::fprintf(stderr, "QilHelp: %s cannot be started: %s\n", window.c_str(),
                 std::strerror(errno));
    return 1;
}
