#include "startup.h"

#include "core/winsock_store.h"
#include "editor/config_command.h"
#include "manager/config_table.h"
#include "manager/frmStartUp.h"
#include "manager/mdiMain.h"
#include "platform/errors.h"
#include "platform/gui/ansi.h"
#include "platform/gui/loaded_windows.h"
#include "platform/gui/tag.h"
#include "platform/msgbox.h"
#include "platform/pointer.h"
#include "platform/settings.h"

#include <QString>

#include <charconv>

namespace quilldesk {

using namespace manager;
using namespace platform;
using namespace platform::gui;

namespace {

bool ParseNumber(const std::string& text, double& number) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, last, number);
    return error == std::errc() && end == last && end != first;
}

} // namespace

bool SplashWanted(const std::string& setting) {
    const QString text = FromAnsi(setting).trimmed();
    if (text.compare("True", Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare("False", Qt::CaseInsensitive) == 0)
        return false;
    double number = 0;
    if (ParseNumber(text.toStdString(), number))
        return number != 0;
    return true;
}

void Main(const StartUpWatcher& watcher) {
    const auto done = [&watcher](int step) {
        if (watcher)
            watcher(step);
    };

    PrepareConfigTable();
    done(1);
    SetMousePointer(vbHourglass);
    done(2);
    auto* splash = new frmStartUp;
    done(3);
    if (SplashWanted(GetSetting(kAppKey, "Options", "ShowSplash", "True"))) {
        splash->show();
        // Paints the raised edge now, before the main window keeps the thread busy.
        splash->repaint();
    }
    done(4);
    auto* main = new mdiMain;
    ConnectConfigCommand(*main);
    done(5);
    // Without a store the program still starts, to open and show configurations; the person
    // learns now why no application can be added or swapped in.
    if (const int error = core::EnsureStoreFolder(); error != ErrNone)
        MsgBox(core::StoreUnavailableText(error) + vbCrLf + vbCrLf +
                   "Applications can be added and swapped in once it can.",
               vbOKOnly + vbExclamation, "Winsock Store Not Available");
    done(6);
    main->show();
    // A window manager gives a new window the keyboard; without one, only the window can take it.
    main->activateWindow();
    main->LayoutTopBar();
    done(7);
    SetTag(*splash->Timer1, "DONE");
    if (!splash->Timer1->isActive())
        Unload(splash);
    done(8);
    SetMousePointer(vbDefault);
    done(9);
}

void ConnectConfigCommand(mdiMain& main) {
    QObject::connect(&main, &mdiMain::configCommand, &main,
                     [](const std::string& command) { editor::ConfigCommand(command); });
}

} // namespace quilldesk
