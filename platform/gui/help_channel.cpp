#include "help_channel.h"

#include "ansi.h"
#include "platform/files.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

namespace platform::gui {

namespace {

// A viewer starts in well under a second; the rest is headroom for a busy machine.
constexpr int kStartWaitMs = 10000;
constexpr int kReplyWaitMs = 10000;
constexpr int kRetryMs = 20;

bool ServerAnswers(QLocalSocket& socket) {
    socket.connectToServer(HelpSocketPath());
    return socket.waitForConnected(kRetryMs * 50);
}

bool StartViewer() {
    QProcess viewer;
    viewer.setProgram(HelpViewerProgram());
    viewer.setArguments({QStringLiteral("--serve")});
    viewer.setStandardInputFile(QProcess::nullDevice());
    viewer.setStandardOutputFile(QProcess::nullDevice());
    viewer.setStandardErrorFile(QProcess::nullDevice());
    return viewer.startDetached();
}

bool ConnectOrStart(QLocalSocket& socket, int command) {
    if (ServerAnswers(socket))
        return true;
    // Quitting a viewer that does not run would only start one.
    if (command == HELP_QUIT || !StartViewer())
        return false;
    const QDeadlineTimer deadline(kStartWaitMs);
    while (!ServerAnswers(socket)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(kRetryMs);
    }
    return true;
}

std::string WithFolder(const std::string& helpFile) {
    if (helpFile.empty() || !QFileInfo(FromAnsi(helpFile)).isRelative())
        return helpFile;
    return ProgramFile(helpFile);
}

QByteArray Encode(const HelpCall& call) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kHelpStreamVersion);
    out << kHelpCallMagic << qint64(QCoreApplication::applicationPid()) << qint32(call.command)
        << QByteArray::fromStdString(WithFolder(call.helpFile))
        << QByteArray::fromStdString(call.key) << qint32(call.context);
    return bytes;
}

std::optional<ViewerReply> ReadReply(QLocalSocket& socket) {
    QDataStream in(&socket);
    in.setVersion(kHelpStreamVersion);
    const QDeadlineTimer deadline(kReplyWaitMs);
    for (;;) {
        ViewerReply reply;
        in.startTransaction();
        in >> reply.viewerPid >> reply.shown;
        if (in.commitTransaction())
            return reply;
        if (deadline.hasExpired() || !socket.waitForReadyRead(deadline.remainingTime()))
            return std::nullopt;
    }
}

} // namespace

QString HelpSocketPath() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
           QStringLiteral("/quillet-help");
}

bool HelpViewerAnswers() {
    QLocalSocket socket;
    return ServerAnswers(socket);
}

QString HelpViewerProgram() {
    return FromAnsi(ProgramFile("QilHelp"));
}

std::optional<ViewerReply> SendHelpCall(const HelpCall& call) {
    QLocalSocket socket;
    if (!ConnectOrStart(socket, call.command))
        return std::nullopt;
    socket.write(Encode(call));
    if (!socket.waitForBytesWritten(kReplyWaitMs))
        return std::nullopt;
    return ReadReply(socket);
}

void SendToHelpViewer(const HelpCall& call) {
    SendHelpCall(call);
}

void ShowHelpTopic(const std::string& helpFile, int context) {
    SendToHelpViewer({helpFile, HELP_FORCEFILE, {}, 0});
    SendToHelpViewer({helpFile, HELP_CONTEXT, {}, context});
}

} // namespace platform::gui
