// The help viewer's window program, which QilHelp becomes when no viewer serves the session yet;
// it takes QilHelp's command line.

#include "help_server.h"
#include "help_window.h"
#include "platform/files.h"
#include "platform/gui/ansi.h"
#include "platform/gui/help_channel.h"
#include "platform/gui/windows_look.h"
#include "platform/msgbox.h"

#include <QApplication>
#include <QTimer>

using namespace helpviewer;
using namespace platform::gui;

constexpr int kUnusedViewerMs = 60000;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    UseWindowsLook();
    const QStringList arguments = QApplication::arguments().mid(1);
    const bool serving = arguments.value(0) == QLatin1String("--serve");
    const std::string helpFile = serving || arguments.isEmpty()
                                     ? platform::DataFile(platform::kHelpFile)
                                     : Ansi(arguments.first());

    HelpWindow window;
    HelpServer server([&window](const HelpCall& call, qint64 callerPid) {
        return window.Apply(call, callerPid);
    });
    QObject::connect(&window, &HelpWindow::finished, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    // A viewer that can serve no more leaves the socket to the next one, and ends unless a
    // person is reading it.
    QObject::connect(&server, &HelpServer::stopped, &app, [&window] {
        if (!window.isVisible())
            QApplication::quit();
    });
    // Another viewer serves this session: one opened by hand hands its file over. When none of
    // the user's can be reached (the runtime folder is not the user's), it shows the file itself.
    if (!server.Listen() && (serving || (SendHelpCall({helpFile, HELP_FORCEFILE, {}, 0}) &&
                                         SendHelpCall({helpFile, HELP_CONTENTS, {}, 0}))))
        return 0;
    if (!serving)
        window.Apply({helpFile, HELP_CONTENTS, {}, 0}, 0);
    // A request that never came (its program ended first) leaves no hidden viewer behind.
    QTimer::singleShot(kUnusedViewerMs, &app, [&window] {
        if (!window.isVisible())
            QApplication::quit();
    });
    return QApplication::exec();
}
