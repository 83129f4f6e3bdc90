#include "manager/assets.h"
#include "platform/gui/common_dialog.h"
#include "platform/gui/help_channel.h"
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
    platform::gui::CommonDialog::SetHelpViewer(platform::gui::SendToHelpViewer);
    quilldesk::Main();
    return QApplication::exec();
}
