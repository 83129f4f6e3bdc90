#include "file_dialogs.h"

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "shell.h"

#include <cstdlib>
#include <string>
#include <utility>

namespace manager {

using namespace platform;
using platform::gui::CommonDialog;

namespace {

std::string UpperCase(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

void SetUp(CommonDialog& dialog, const char* filter, const std::string& kind, int flags) {
    dialog.Filter = filter;
    dialog.FilterIndex = FilterIndexFor(kind);
    dialog.CancelError = true;
    dialog.Flags = flags;
}

// A dialog that fails other than by a cancel leaves nothing sound to go on with.
[[noreturn]] void EndAfterError(const std::string& text) {
    MsgBox(text, vbOKOnly, "Error!");
    std::exit(EXIT_FAILURE);
}

std::string GiveBack(CommonDialog& dialog) {
    return std::exchange(dialog.FileName, {});
}

} // namespace

int FilterIndexFor(const std::string& kind) {
    const std::string upper = UpperCase(kind);
    if (upper == "DAT")
        return 1;
    if (upper == "EXE")
        return 2;
    if (upper == "DLL")
        return 3;
    return 4;
}

std::string OpenFile(const std::string& kind) {
    CommonDialog& dialog = BoundShell()->Dialog();
    SetUp(dialog, kOpenFilter, kind, kOpenFlags);
    const int error = dialog.ShowOpen();
    if (error == ErrCancel)
        dialog.FileName.clear();
    else if (error != ErrNone)
        EndAfterError(std::string("An error has occured while opening a file through the cmnAll "
                                  "dialog box in the mdlStartUp module. Please report this error "
                                  "to Fennick via E-Mail at ") +
                      kSupportAddress + " immediatly.");
    if (!dialog.FileName.empty())
        return GiveBack(dialog);
    return "STOP";
}

std::string SaveFile(const std::string& kind) {
    CommonDialog& dialog = BoundShell()->Dialog();
    for (;;) {
        SetUp(dialog, kSaveFilter, kind, kSaveFlags);
        const int error = dialog.ShowSave();
        if (error == ErrCancel) {
            dialog.FileName.clear();
            return "STOP";
        }
        if (error != ErrNone)
            EndAfterError("Error #" + std::to_string(error) +
                          " has occured while opening a file through the cmnAll dialog box in "
                          "the SaveFile function of mdlStartUp. Please report this error to "
                          "Fennick via e-mail at " +
                          kSupportAddress + " immediatly.");
        if (dialog.FileName.empty())
            return "STOP";
        if (!FileExists(dialog.FileName))
            return GiveBack(dialog);
        const std::string question = dialog.FileName + vbCrLf + "This file already exists." +
                                     vbCrLf + vbCrLf + "Replace existing file?";
        if (MsgBox(question, vbYesNo + vbExclamation, "Replace Existing File?") == vbYes)
            return GiveBack(dialog);
    }
}

} // namespace manager
