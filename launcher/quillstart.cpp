#include "quillstart.h"

#include "core/config_scan.h"
#include "core/default_config.h"
#include "core/winsock_store.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/pointer.h"
#include "platform/process.h"
#include "platform/wine/wine_start.h"

#include <optional>

namespace launcher {

using namespace platform;

namespace {

const std::string kTwoBreaks = std::string(vbCrLf) + vbCrLf;

const char* const kWelcome = "Welcome to Quillet";
const char* const kNoSwapWillBeMade =
    "Quillet will attempt to start the command provided, however, no attempts to change the "
    "winsock.dll file will be made.";

std::string NoCommandLineArgumentText() {
    return kWelcome + kTwoBreaks +
           "Quillet is a program designed to handle mutiple copies of winsock.dll. In order to run "
           "the Quillstart.exe you must enter a program's .exe file and path. This filename must "
           "be pre-registered in the Quilldesk.exe appliction. Please do one of the following "
           "before running this program again:" +
           kTwoBreaks + "1. Register a program with the Quilldesk application." + vbCrLf +
           "2. Run this file again with a pre-registered application in it's command line "
           "arguments." +
           kTwoBreaks + "This program will shut down when the below OK button is pushed.";
}

std::string NoDefaultConfigurationText() {
    return kWelcome + kTwoBreaks +
           "There is currently no default configuration. You must have a default configuration "
           "in order for this program to run correctly. To set a default configuration, run the "
           "Quilldesk.exe application. Open or create a new configuration. Save the "
           "configuration. Click the Set Default button. Now try running this program again." +
           kTwoBreaks + kNoSwapWillBeMade;
}

std::string OldConfigurationVersionText() {
    return kWelcome + kTwoBreaks +
           "Quillet is a program designed to handle mutiple copies of winsock.dll. The default "
           "configuration file is not supported by this version of Quillet. Please run the "
           "Quilldesk.exe file, open the default configuration, and answer yes when asked to "
           "convert it newest version." +
           kTwoBreaks +
           "Quillet will attempt to start the command provided, however no changes to "
           "winsock.dll file will be made.";
}

std::string CommandNotRegisteredText() {
    return std::string("Welcome to Quillet.") + kTwoBreaks +
           "The command you passed through Quillet is not registered with Quillet. You must "
           "register this command in order for Quillet to work properly." +
           vbCrLf +
           "To register the command with Quillet you need to run the Quilldesk.exe file. Create "
           "or open a configuration from the File menu. Follow the online instructions, or use "
           "Quillet Help file." +
           kTwoBreaks + kNoSwapWillBeMade;
}

std::string WinsockNotFoundText() {
    return kWelcome + kTwoBreaks +
           "The winsock file needed for this program couldn't be found. You may have deleted it "
           "by acciedent or Quillet mis-saved the information. You might try re-configuring the "
           "application you are trying to run with the Quilldesk.exe file." +
           kTwoBreaks + kNoSwapWillBeMade;
}

std::string CommandDoesntExsistText() {
    return std::string("Welcome to Quillet. Quillet was unable to run the command passed through "
                       "the command-line arguments. This command either didn't exsit, or an "
                       "error occured while tring to start it.") +
           kTwoBreaks + "This program will shut down when you press the OK button below.";
}

platform::Message Info(std::string title, std::string text, int helpContext) {
    return {std::move(text), vbOKOnly + vbInformation, std::move(title), kHelpFile, helpContext};
}

// The StoreId of the command's entry in the default configuration, or nothing once the message
// that tells what is missing has been shown. Reads records only up to the entry.
std::optional<std::string> LookUpStoreId(const std::string& command, const core::Setup& setup) {
    const std::string path = core::GetDefaultConfig(setup.settings);
    if (path.empty()) {
        Show(LauncherMessage::NoDefaultConfiguration);
        return std::nullopt;
    }
    const core::CommandLookup lookup = core::FindCommandInConfig(path, command);
    switch (lookup.result) {
    case core::LookupResult::CannotRead:
        // No file at the path, or one that cannot be opened, is no usable default configuration.
        Show(LauncherMessage::NoDefaultConfiguration);
        return std::nullopt;
    case core::LookupResult::OldVersion:
        Show(LauncherMessage::OldConfigurationVersion);
        return std::nullopt;
    case core::LookupResult::NotRegistered:
        // A record cut short at the end is not an entry: the complete ones were all compared.
        Show(LauncherMessage::CommandNotRegistered);
        return std::nullopt;
    case core::LookupResult::Found:
        break;
    }
    // The StoreId names store files, so it must be three digits before it is used as a name.
    if (!core::IsValidStoreId(lookup.storeId) ||
        !core::HasStoredWinsock(lookup.storeId, setup.storeFolder)) {
        Show(LauncherMessage::WinsockNotFound);
        return std::nullopt;
    }
    return lookup.storeId;
}

// A failed start ends Quillstart. An access error is not retried: clearing the System folder's
// attributes cannot make a folder or program reachable, so the user is told at once. The pair is
// let go first: no other start waits while the message is shown.
int StartFailed(int error, core::SwappedPair& swapped) {
    swapped.lock.reset();
    if (error == ErrPathNotFound || error == ErrFileNotFound || error == ErrPathFileAccess)
        Show(LauncherMessage::CommandDoesntExsist);
    return kNotDone;
}

// The pair swapped in stays the started program's until it has opened it, has ended, or the
// bound has passed; Quillstart itself ends at once.
void HoldPair(core::SwappedPair& swapped, long program) {
    if (swapped.lock)
        HoldForProgram(std::move(*swapped.lock), swapped.targets, program, core::kHoldMs);
    swapped.lock.reset();
}

// The folder, the existence test and the start all take the program's file as the system
// opens it: a drive-letter command is resolved through the Wine prefix.
int StartApplication(const WinePlace& place, core::SwappedPair& swapped) {
    if (const std::string folder = FolderToEnter(place.program); !folder.empty())
        if (const int error = ChDir(folder); error != ErrNone)
            return StartFailed(error, swapped);
    if (!FileExists(place.program)) {
        swapped.lock.reset();
        Show(LauncherMessage::CommandDoesntExsist);
        return kNotDone;
    }
    long program = 0;
    if (const int error = Shell(place, {}, &program); error != ErrNone)
        return StartFailed(error, swapped);
    HoldPair(swapped, program);
    return kDone;
}

int DialUp(core::SwappedPair& swapped) {
    long program = 0;
    const int error =
        Shell(PlaceOf(FindOnPath("nmcli")), {"connection", "up", "id", "FlashNet"}, &program);
    if (error != ErrNone)
        return StartFailed(error, swapped);
    HoldPair(swapped, program);
    return kDone;
}

} // namespace

std::string JoinArguments(int argc, const char* const* argv) {
    std::string joined;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            joined += ' ';
        joined += argv[i];
    }
    return joined;
}

CommandLine ParseCommandLine(const std::string& commandLine) {
    // A command may itself begin with "/N" ("/NAS/mail/mail.sh"): the switch is followed by a
    // blank or ends the line.
    const bool swapOnly =
        commandLine.rfind("/N", 0) == 0 && (commandLine.size() == 2 || commandLine[2] == ' ');
    if (!swapOnly)
        return {commandLine, true};
    return {commandLine.size() > 3 ? commandLine.substr(3) : std::string(), false};
}

std::string FolderPart(const std::string& command) {
    for (size_t i = command.size(); i > 0; --i)
        if (IsPathSeparator(command[i - 1]))
            return command.substr(0, i - 1);
    return {};
}

std::string FolderToEnter(const std::string& command) {
    const std::string folder = FolderPart(command);
    // "/app" has an empty folder part, but its folder is the root.
    if (folder.empty() && !command.empty() && command[0] == kNativeSeparator)
        return std::string(1, kNativeSeparator);
    return folder;
}

platform::Message MessageFor(LauncherMessage which) {
    switch (which) {
    case LauncherMessage::NoCommandLineArgument:
        return Info("Quillet - No Command Line Argument", NoCommandLineArgumentText(), 12);
    case LauncherMessage::NoDefaultConfiguration:
        return Info("Quillet - No Default Configuration", NoDefaultConfigurationText(), 28);
    case LauncherMessage::OldConfigurationVersion:
        return Info("Quillet - Old Configuration Version", OldConfigurationVersionText(), 30);
    case LauncherMessage::CommandNotRegistered:
        return Info("Quillet - Command Not Registered", CommandNotRegisteredText(), 10);
    case LauncherMessage::WinsockNotFound:
        return {WinsockNotFoundText(), vbOKOnly + vbExclamation, "Quillet. - Winsock Not Found",
                kHelpFile, 13};
    case LauncherMessage::CommandDoesntExsist:
        return Info("Quillet - Command Doesn't Exsist", CommandDoesntExsistText(), 15);
    }
    return {};
}

void Show(LauncherMessage which) {
    const platform::Message m = MessageFor(which);
    MsgBox(m.text, m.style, m.title, m.helpFile, m.helpContext);
}

int Quillstart(const std::string& commandLine) {
    const CommandLine line = ParseCommandLine(commandLine);
    if (line.command.empty()) {
        Show(LauncherMessage::NoCommandLineArgument);
        return kNotDone;
    }
    SetMousePointer(vbHourglass);
    // The settings are read once, and the store's folder found once, for the lookup and the swap.
    const core::Setup setup;
    const std::optional<std::string> storeId = LookUpStoreId(line.command, setup);
    if (!storeId)
        return StartCommand(line);
    // The program's file is read once: its place serves both the swap and the start.
    const WinePlace place = PlaceOf(line.command);
    // Only a start holds its pair: "/N" starts nothing.
    core::SwappedPair swapped;
    if (const int error =
            core::SwapWinsock(*storeId, place, line.StartAfterSwap ? &swapped : nullptr, setup);
        error != ErrNone) {
        if (error == ErrPathNotFound)
            Show(LauncherMessage::CommandDoesntExsist);
        return kNotDone;
    }
    if (!line.StartAfterSwap)
        return kDone;
    if (line.command == kDialUpCommand)
        return DialUp(swapped);
    return StartApplication(place, swapped);
}

int StartCommand(const CommandLine& line) {
    if (!line.StartAfterSwap)
        return kNotDone;
    core::SwappedPair nothingSwapped;
    return StartApplication(PlaceOf(line.command), nothingSwapped);
}

} // namespace launcher
