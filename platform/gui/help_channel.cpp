#include "help_channel.h"

#include "platform/files.h"
#include "platform/help_socket.h"
#include "platform/process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <unistd.h>

namespace platform::gui {

namespace {

// A viewer starts in well under a second; the rest is headroom for a busy machine.
constexpr int kStartWaitMs = 10000;
constexpr int kReplyWaitMs = 10000;
constexpr int kConnectWaitMs = 1000;
constexpr int kRetryMs = 20;

// The viewer started: gives its pid, or 0 when it could not be started.
qint64 StartViewer() {
    QProcess viewer;
    viewer.setProgram(HelpViewerProgram());
    viewer.setArguments({QStringLiteral("--serve")});
    viewer.setStandardInputFile(QProcess::nullDevice());
    viewer.setStandardOutputFile(QProcess::nullDevice());
    viewer.setStandardErrorFile(QProcess::nullDevice());
    qint64 pid = 0;
    return viewer.startDetached(&pid) ? pid : 0;
}

// The connection, or none.
Descriptor ConnectOrStart(int command) {
    if (Descriptor connection = ConnectHelpSocket(kConnectWaitMs); connection.IsOpen())
        return connection;
    // Quitting a viewer that does not run would only start one.
    if (command == HELP_QUIT)
        return {};
    const qint64 viewer = StartViewer();
    if (viewer == 0)
        return {};
    const QDeadlineTimer deadline(kStartWaitMs);
    for (;;) {
        if (Descriptor connection = ConnectHelpSocket(kConnectWaitMs); connection.IsOpen())
            return connection;
        // A viewer that found another one serving has ended too: one last try reaches that one.
        if (ProcessEnded(viewer))
            return ConnectHelpSocket(kConnectWaitMs);
        if (deadline.hasExpired())
            return {};
        QThread::msleep(kRetryMs);
    }
}

std::string WithFolder(const std::string& helpFile) {
    if (helpFile.empty() || !QFileInfo(QString::fromLocal8Bit(helpFile)).isRelative())
        return helpFile;
    return DataFile(helpFile);
}

} // namespace

QString HelpSocketPath() {
    return QString::fromLocal8Bit(HelpSocketFile());
}

bool HelpViewerAnswers() {
    return ConnectHelpSocket(kConnectWaitMs).IsOpen();
}

QString HelpViewerProgram() {
    return QString::fromLocal8Bit(ProgramFile("QilHelp"));
}

std::optional<ViewerReply> SendHelpCall(const HelpCall& call) {
    const Descriptor connection = ConnectOrStart(call.command);
    if (!connection.IsOpen())
        return std::nullopt;
    const std::optional<HelpAnswer> answer =
        ExchangeHelpCall(connection.Get(),
                         {QCoreApplication::applicationPid(), call.command,
                          WithFolder(call.helpFile), call.key, call.context},
                         kReplyWaitMs);
    if (!answer)
        return std::nullopt;
    return ViewerReply{answer->viewerPid, QString::fromStdU16String(answer->shown)};
}

void SendToHelpViewer(const HelpCall& call) {
    SendHelpCall(call);
}

void ShowHelpTopic(const std::string& helpFile, int context) {
    SendToHelpViewer({helpFile, HELP_FORCEFILE, {}, 0});
    SendToHelpViewer({helpFile, HELP_CONTEXT, {}, context});
}

} // namespace platform::gui
