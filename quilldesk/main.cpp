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

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kUsage =
    "Usage: Quilldesk [--help | --version]\n"
    "Quillet's manager: configurations of the applications that each need their own Winsock\n"
    "libraries, the copies of those libraries in the winsock store, Swap Now, the default\n"
    "configuration that Quillstart reads, and shortcuts that start an application through\n"
    "Quillstart. It opens its window; Qt's own options (-platform, -display) are taken too.\n"
    "\n"
    "  --help     print this text and end\n"
    "  --version  print the version and end\n"
    "\n"
    "Settings: $XDG_CONFIG_HOME/QIL.ini. The manual page, Quilldesk(1), says where the store is.\n";

} // namespace

int main(int argc, char* argv[]) {
    // Told without opening a window, so without a display as well.
    if (argc == 2 &&
        (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "--version") == 0)) {
        std::fputs(std::strcmp(argv[1], "--help") == 0 ? kUsage : "Quilldesk " QUILLET_VERSION "\n",
                   stdout);
        return 0;
    }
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
