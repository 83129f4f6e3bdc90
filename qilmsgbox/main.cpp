// qilmsgbox: shows one message in the message-box window and exits with the answer number.

#include "platform/gui/ansi.h"
#include "platform/gui/help_channel.h"
#include "platform/gui/msgbox_window.h"
#include "platform/gui/windows_look.h"
#include "platform/msgbox_program.h"

#include <QApplication>
#include <cstdlib>
#include <string>

namespace {

QtMessageHandler& QtHandler() {
    static QtMessageHandler handler = nullptr;
    return handler;
}

// Qt ends a program that cannot reach its display with an abort; the caller is told instead,
// so that it can write the message to standard error.
void EndWhenFatal(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg)
        std::_Exit(platform::kMsgBoxNotShown);
    if (QtHandler() != nullptr)
        QtHandler()(type, context, text);
}

// A platform such as offscreen or minimal has no screen that a person looks at: a modal box
// there would wait for ever.
bool ShowsOnScreen() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

int ToNumber(const char* text) {
    return static_cast<int>(std::strtol(text, nullptr, 10));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6)
        return platform::kMsgBoxNotShown;
    const platform::Message message{argv[2], ToNumber(argv[3]), argv[1], argv[4],
                                    ToNumber(argv[5])};
    QtHandler() = qInstallMessageHandler(EndWhenFatal);
    // A screen reader announces the program by its message's title.
    QApplication::setApplicationName(
        message.title.empty() ? QStringLiteral("Quillet") : platform::gui::FromAnsi(message.title));
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    if (!ShowsOnScreen())
        return platform::kMsgBoxNotShown;
    platform::gui::UseWindowsLook();
    platform::SetHelpRequestHandler(platform::gui::ShowHelpTopic);
    return platform::ShowMessageWindow(message);
}
