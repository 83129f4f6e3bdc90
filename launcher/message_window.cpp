#include "message_window.h"

#include "platform/files.h"
#include "platform/msgbox_program.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>

extern char** environ;

namespace launcher {

namespace {

// Runs the message program and waits for the window to close. Gives the answer number, or 0
// when the program is missing, could not show the window or died. What Qt says about a display
// it cannot reach is not for the user: the program's output goes nowhere.
int RunMessageProgram(const platform::Message& message) {
    const std::string program = platform::HelperProgram(platform::kMsgBoxProgram);
    const std::string style = std::to_string(message.style);
    const std::string helpContext = std::to_string(message.helpContext);
    const char* const argv[] = {program.c_str(), message.title.c_str(),    message.text.c_str(),
                                style.c_str(),   message.helpFile.c_str(), helpContext.c_str(),
                                nullptr};
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return 0;
    pid_t pid = 0;
    int err = 0;
    for (int fd : {0, 1, 2})
        if (err == 0)
            err = posix_spawn_file_actions_addopen(&actions, fd, "/dev/null",
                                                   fd == 0 ? O_RDONLY : O_WRONLY, 0);
    if (err == 0)
        err = posix_spawn(&pid, program.c_str(), &actions, nullptr, const_cast<char**>(argv),
                          environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0)
        return 0;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return 0;
    // Only an answer number tells that the window was shown and closed.
    const int answer = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
    return answer >= platform::vbOK && answer <= platform::vbNo ? answer : 0;
}

} // namespace

int ShowMessage(const platform::Message& message) {
    if (platform::HasDisplay())
        if (const int answer = RunMessageProgram(message); answer != 0)
            return answer;
    return platform::MsgBoxToStandardError(message);
}

} // namespace launcher
