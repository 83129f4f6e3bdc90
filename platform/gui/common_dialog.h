#pragma once

#include "platform/help_socket.h"

#include <QStringList>

#include <functional>
#include <string>

namespace platform::gui {

// The open-file-name flags the file dialogs look at.
enum OpenFileNameFlag : int {
    OFN_OVERWRITEPROMPT = 0x2,
    OFN_HIDEREADONLY = 0x4,
    OFN_PATHMUSTEXIST = 0x800,
    OFN_FILEMUSTEXIST = 0x1000,
    OFN_LONGNAMES = 0x200000,
};

using platform::HelpCommandNumber;
using enum platform::HelpCommandNumber;

class CommonDialog;

// What came of showing the dialog: the person's file name or cancel (error 32755 when
// cancel-as-error is on), or a failure of the dialog itself with its error number.
struct FileChoice {
    bool cancelled = false;
    std::string fileName;
    int error = 0;
};
// Shows the dialog, set up from its properties, and gives the person's choice.
using FileChooser = std::function<FileChoice(const CommonDialog& dialog, bool save)>;

// One command handed to the help viewer.
struct HelpCall {
    std::string helpFile;
    int command = 0;
    std::string key;
    int context = 0;
};
using HelpViewer = std::function<void(const HelpCall& call)>;

// The common dialog: open and save dialogs, and the door to the help viewer.
class CommonDialog {
  public:
    // Description and pattern pairs separated by vertical bars.
    std::string Filter;
    // 1 for the first pair.
    int FilterIndex = 0;
    int Flags = 0;
    std::string FileName;
    bool CancelError = false;

    std::string HelpFile;
    int HelpCommand = 0;
    std::string HelpKey;
    int HelpContext = 0;

    // Each gives 0, 32755 when the person cancelled and cancel-as-error is on, or the dialog's
    // own error. A choice becomes the FileName.
    int ShowOpen();
    int ShowSave();
    // Hands the help properties to the help viewer.
    void ShowHelp();

    // Installs the chooser (an empty one restores the file dialog); returns the old one.
    static FileChooser SetFileChooser(FileChooser chooser);
    // Installs the help viewer; until one is installed, help requests go nowhere.
    static HelpViewer SetHelpViewer(HelpViewer viewer);

  private:
    int Show(bool save);
};

// The filter as name filters of the file chooser: "Description (pattern)", with "*.*" as "*".
QStringList NameFilters(const std::string& filter);

} // namespace platform::gui
