/*
 * Pairs each launcher message identifier with the title, icon, help topic and text expected of it,
 * and looks those up by identifier. Expected walks the constant table and hands back a reference
 * to the matching entry, so callers share one copy of the texts. LauncherSandbox::Shown uses it to
 * build the standard-error output a run should give, from title and text alone.
 */
#pragma once

// Quillstart's six messages written out from their own texts, part by part with the line breaks
// between the parts, so that tests compare what the launcher shows with what it must show rather
// than with the launcher's code.

#include "launcher/quillstart.h"

#include <stdexcept>
#include <string>

// An aggregate filled by position: the braces in the table below must follow the order of these
// fields.
struct ExpectedLauncherMessage {
    launcher::LauncherMessage which;
    std::string title;
    // 64 in every entry but WinsockNotFound, which has 48.
    int style;       // the icon; the button is always OK alone
    // Shown leaves this and the style out, so a comparison with its result doesn't check either of
    // them.
    int helpContext; // the topic of QIL.HLP
    // Line breaks inside are \r\n, while Shown adds a bare \n after the title and after the text.
    std::string text;
};

// Spelling and punctuation are part of the expected value, so tidying a word here changes what
// Shown returns. Adjacent literals join with nothing between them: a piece needs its own trailing
// space, and a line ends only where \r\n is written.
inline const ExpectedLauncherMessage kLauncherMessages[] = {
    {launcher::LauncherMessage::NoCommandLineArgument, "Quillet - No Command Line Argument", 64, 12,
     "Welcome to Quillet\r\n\r\n"
     "Quillet is a program designed to handle mutiple copies of winsock.dll. In order to run the "
     "Quillstart.exe you must enter a program's .exe file and path. This filename must be "
     "pre-registered in the Quilldesk.exe appliction. Please do one of the following before "
     "running this program again:\r\n\r\n"
     "1. Register a program with the Quilldesk application.\r\n"
     "2. Run this file again with a pre-registered application in it's command line "
     "arguments.\r\n\r\n"
     "This program will shut down when the below OK button is pushed."},
    {launcher::LauncherMessage::NoDefaultConfiguration, "Quillet - No Default Configuration", 64,
     28,
     "Welcome to Quillet\r\n\r\n"
     "There is currently no default configuration. You must have a default configuration in order "
     "for this program to run correctly. To set a default configuration, run the Quilldesk.exe "
     "application. Open or create a new configuration. Save the configuration. Click the Set "
     "Default button. Now try running this program again.\r\n\r\n"
     "Quillet will attempt to start the command provided, however, no attempts to change the "
     "winsock.dll file will be made."},
    {launcher::LauncherMessage::OldConfigurationVersion, "Quillet - Old Configuration Version", 64,
     30,
     "Welcome to Quillet\r\n\r\n"
     "Quillet is a program designed to handle mutiple copies of winsock.dll. The default "
     "configuration file is not supported by this version of Quillet. Please run the Quilldesk.exe "
     "file, open the default configuration, and answer yes when asked to convert it newest "
     "version.\r\n\r\n"
     "Quillet will attempt to start the command provided, however no changes to winsock.dll file "
     "will be made."},
    {launcher::LauncherMessage::CommandNotRegistered, "Quillet - Command Not Registered", 64, 10,
     "Welcome to Quillet.\r\n\r\n"
     "The command you passed through Quillet is not registered with Quillet. You must register "
     "this command in order for Quillet to work properly.\r\n"
     "To register the command with Quillet you need to run the Quilldesk.exe file. Create or open "
     "a configuration from the File menu. Follow the online instructions, or use Quillet Help "
     "file.\r\n\r\n"
     "Quillet will attempt to start the command provided, however, no attempts to change the "
     "winsock.dll file will be made."},
    {launcher::LauncherMessage::WinsockNotFound, "Quillet. - Winsock Not Found", 48, 13,
     "Welcome to Quillet\r\n\r\n"
     "The winsock file needed for this program couldn't be found. You may have deleted it by "
     "acciedent or Quillet mis-saved the information. You might try re-configuring the application "
     "you are trying to run with the Quilldesk.exe file.\r\n\r\n"
     "Quillet will attempt to start the command provided, however, no attempts to change the "
     "winsock.dll file will be made."},
    {launcher::LauncherMessage::CommandDoesntExsist, "Quillet - Command Doesn't Exsist", 64, 15,
     "Welcome to Quillet. Quillet was unable to run the command passed through the command-line "
     "arguments. This command either didn't exsit, or an error occured while tring to start "
     "it.\r\n\r\n"
     "This program will shut down when you press the OK button below."},
};

// Compares entries in table order and returns the first match, so a second entry for the same
// identifier would never be reached. For WinsockNotFound it passes four entries and returns the
// fifth, with style 48 and topic 13. The reference stays valid after the call because the table
// lives as long as the program.
inline const ExpectedLauncherMessage& Expected(launcher::LauncherMessage which) {
    for (const ExpectedLauncherMessage& message : kLauncherMessages)
        if (message.which == which)
            return message;
    // Reached when an identifier has no entry, so a new LauncherMessage needs a row in the table
    // before tests can ask for it.
    throw std::logic_error("no such launcher message");
}
