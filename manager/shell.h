#pragma once

#include "platform/gui/common_dialog.h"

#include <QMdiArea>
#include <QString>
#include <QWidget>

#include <string>
#include <vector>

namespace manager {

// What the windows and the command modules may ask of the main window, which stands above them
// all and which none of them names. The main window binds itself when it loads, at start-up, and
// unbinds when it goes.
class Shell {
  public:
    // The one common dialog: the file dialogs and the help requests share it.
    virtual platform::gui::CommonDialog& Dialog() = 0;
    // The multiple-document area that the child windows stand in.
    virtual QMdiArea& Area() = 0;
    // The main window itself: a dialog's parent, and the one window that is not a child.
    virtual QWidget& Window() = 0;
    // The height of the top bar above the area, in pixels.
    virtual int TopBarHeight() const = 0;
    // Runs a document command between the hourglass and the default pointer, as a menu does: a
    // word, or a configuration's path as the bytes that name the file.
    virtual void RunCommand(const std::string& command) = 0;
    // Shows the recent files in the File menu: the path at index n in entry n + 1, none for an
    // empty path, and no list at all when the first is empty.
    virtual void ShowRecentFiles(const std::vector<std::string>& paths) = 0;

  protected:
    ~Shell() = default;
};

void BindShell(Shell* shell);
// The bound main window, or none before it loads and after it goes.
Shell* BoundShell();

// The text shown as it is in a menu entry: each "&" doubled, so that none marks an access key.
QString LiteralMenuText(QString text);

} // namespace manager
