/*
 * Builds the help file's path and sends help commands through the main window's dialog, with an
 * hourglass up until the request returns.
 */
#include "help_commands.h"

#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/pointer.h"
#include "shell.h"

namespace manager {

using namespace platform;
using namespace platform::gui;

std::string HelpFilePath() {
    return DataFile(kHelpFile);
}

void HelpRequest(int command, const std::string& key, int context) {
    const Hourglass busy;
    // A main window must be bound by now, as mdiMain's constructor does.
    CommonDialog& dialog = BoundShell()->Dialog();
    dialog.HelpFile = HelpFilePath();
    dialog.HelpCommand = HELP_FORCEFILE;
    dialog.ShowHelp();
    dialog.HelpCommand = command;
    dialog.HelpKey = key;
    dialog.HelpContext = context;
    dialog.ShowHelp();
}

} // namespace manager
