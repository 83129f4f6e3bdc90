// A second program asking for help: help_caller HELPFILE COMMAND [CONTEXT [KEY]] sends one call
// and prints the viewer's answer, "PID SHOWN".

#include "platform/gui/help_channel.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3)
        return 2;
    const auto reply =
        platform::gui::SendHelpCall({arguments[1].toStdString(), arguments[2].toInt(),
                                     arguments.value(4).toStdString(), arguments.value(3).toInt()});
    if (!reply)
        return 1;
    std::printf("%lld %s\n", static_cast<long long>(reply->viewerPid), qPrintable(reply->shown));
    return 0;
}
