/*
 * Starts the Qt program: the look, window icon, mouse pointer handler and message responder are
 * set before manager::Main() runs, then the event loop's result becomes the exit code.
 */
#include "assets.h"
#include "platform/gui/mouse_pointer.h"
#include "platform/gui/msgbox_window.h"
#include "platform/gui/windows_look.h"
#include "platform/msgbox.h"
#include "startup.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    manager::LoadAssets();
    platform::gui::UseWindowsLook();
    QApplication::setWindowIcon(QIcon(":/assets/quilldesk_48.png"));
    platform::gui::InstallMousePointerHandler();
    platform::SetMsgBoxResponder(platform::ShowMessageWindow);
    manager::Main();
    return QApplication::exec();
}
