#include "config_command.h"

#include "core/config_file.h"
#include "core/default_config.h"
#include "core/winsock_store.h"
#include "frmConfig.h"
#include "manager/config_table.h"
#include "manager/file_dialogs.h"
#include "manager/recent_files.h"
#include "manager/shell.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/gui/ansi.h"
#include "platform/gui/tag.h"
#include "platform/msgbox.h"
#include "platform/pointer.h"
#include "store_owners.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace editor {

using namespace manager;
using namespace platform;
using namespace platform::gui;

namespace {

// The words are ASCII: a path's bytes are compared, never turned into text.
bool Begins(const std::string& command, std::string_view word) {
    return command.size() >= word.size() &&
           std::equal(word.begin(), word.end(), command.begin(), [](char w, char c) {
               return w == std::toupper(static_cast<unsigned char>(c));
           });
}

frmConfig* LoadSlotWindow(std::int16_t slot) {
    if (frmConfig* window = editor::ConfigWindow(slot))
        return window;
    Shell* shell = BoundShell();
    auto* window = new frmConfig(shell != nullptr ? &shell->Area() : nullptr);
    ConfigWindows[slot] = window;
    return window;
}

// Turns "DEFAULT" into the default file's path or into "OPEN"; false when the command ends.
bool TakeDefault(std::string& command) {
    std::string path = core::GetDefaultConfig();
    if (!FileExists(path)) {
        // Forgetting a default that is gone is a tidying: the command goes on either way.
        static_cast<void>(core::SaveDefaultConfig(""));
        path.clear();
    }
    if (path.empty()) {
        const int answer = MsgBox("There is no default configuration. Would you like to open a "
                                  "regular configuration instead?",
                                  vbYesNoCancel + vbQuestion, "No Default Configuration");
        if (answer != vbYes)
            return false;
        command = "OPEN";
        return true;
    }
    command = path;
    return true;
}

void NewConfig() {
    const std::int16_t s = FindFreeSlot();
    ConfigSlot& slot = ConfigSlots[s];
    slot.FileName.clear();
    ClearSlotEntries(slot);
    frmConfig* window = LoadSlotWindow(s);
    SetTag(*window, QString::number(s));
    window->setWindowTitle("Untitled");
    slot.Changed = 0;
    window->ShowWindow();
}

// What the user is told about a file the reader did not let through.
std::string WhyNotOpened(const core::ConfigReading& reading) {
    switch (reading.refused) {
    case core::ConfigRefusal::NotRegularFile:
        return "It is not a regular file but a pipe, a device or a folder, which is not read as a "
               "configuration.";
    case core::ConfigRefusal::TooLarge:
        return "It is larger than " + std::to_string(core::kConfigFileBound >> 20) +
               " MB, far more than any configuration holds, and was not read.";
    case core::ConfigRefusal::None:
        break;
    }
    switch (reading.gate) {
    case core::VersionCheck::Declined:
        return "It stays in its older version, which this version of Quillet does not read.";
    case core::VersionCheck::UnknownVersion:
        return "It is of a version this version of Quillet does not know. Nothing in it was "
               "changed.";
    case core::VersionCheck::Failed:
        return "It could not be converted to the current version. " +
               ErrorDescription(reading.error);
    case core::VersionCheck::Damaged:
        return "Its first line is no configuration's header that this version of Quillet reads, "
               "or, in the older version, an application's entry is not whole. Nothing in it was "
               "changed, and it is not offered for conversion.";
    default:
        return ErrorDescription(reading.error);
    }
}

void TellReadFailed(const std::string& path, const core::ConfigReading& reading) {
    MsgBox("The configuration could not be opened:" + std::string(vbCrLf) + path + vbCrLf + vbCrLf +
               WhyNotOpened(reading),
           vbOKOnly + vbExclamation,
           reading.gate == core::VersionCheck::Damaged ? "Configuration Damaged"
                                                       : "Configuration Not Opened");
}

void TellCutShort(const std::string& path) {
    MsgBox(path + vbCrLf +
               "This configuration file ends inside an application's entry. That "
               "entry was left out; saving the configuration writes it without it.",
           vbOKOnly + vbExclamation, "Configuration Damaged");
}

// An open configuration with this file, under any spelling of its path, or 0.
std::int16_t OpenSlotWith(const std::string& path) {
    for (std::size_t s = 1; s < ConfigWindows.size(); ++s)
        if (SameFile(ConfigSlots[s].FileName, path) && ConfigSlots[s].Free != -1)
            return static_cast<std::int16_t>(s);
    return 0;
}

// The file is read before any window changes, so a file that cannot be read leaves every open
// configuration as it was and takes no slot. Only a path that names nothing ends without a word.
// Each application read goes straight to the arrays and the names that the slot and its list
// then take whole.
void OpenConfig(const std::string& path) {
    ConfigSlot read;
    ListTexts names;
    const core::ConfigReading reading =
        core::ReadConfigFile(path, [&read, &names](core::ApplicationEntry&& entry) {
            names.append(entry.name);
            SetSlotEntry(read, names.size() - 1, std::move(entry));
        });
    if (reading.error == ErrFileNotFound && reading.gate == core::VersionCheck::Current)
        return;
    if (!reading.Ok()) {
        TellReadFailed(path, reading);
        return;
    }
    std::int16_t s = OpenSlotWith(path);
    std::vector<std::string> before;
    if (s != 0) {
        CurrentSlot = s;
        if (const frmConfig* open = ConfigWindow(s))
            before = SlotRecords(s, open->lstWinsocks->count());
    } else {
        s = FindFreeSlot();
    }
    ConfigSlot& slot = ConfigSlots[s];
    ReplaceSlotEntries(slot, std::move(read));
    frmConfig* window = LoadSlotWindow(s);
    slot.FileName = path;
    SetTag(*window, QString::number(s));
    window->setWindowTitle(ConfigCaption(slot.FileName));
    if (core::GetDefaultConfig() == slot.FileName)
        window->ShowDefaultMarker(true);

    SetAnsiText(*window->txtName, reading.name);
    const int count = static_cast<int>(names.size());
    window->ShowEntries(std::move(names));
    RecordsReplaced(s, count, before);
    AddRecentFile(slot.FileName);
    slot.Changed = 0;
    window->ShowWindow();
    if (reading.cutShort)
        TellCutShort(path);
}

} // namespace

void ConfigCommand(const std::string& word) {
    SetMousePointer(vbHourglass);
    // The command's settings writes and store changes wait for their locks one bound in all.
    const LockStep step;
    std::string command = word;
    if (Begins(command, "DEFAULT") && !TakeDefault(command))
        return;
    if (Begins(command, "OPEN")) {
        const std::string path = OpenFile("DAT");
        if (path.size() == 4 && Begins(path, "STOP")) {
            SetMousePointer(vbDefault);
            return;
        }
        command = path;
    }
    if (Begins(command, "NEW"))
        NewConfig();
    else if (Begins(command, "SAVE"))
        SaveConfig(CurrentSlot, Begins(command, "SAVEAS"));
    else
        OpenConfig(command);
}

} // namespace editor
