#include "help_channel.h"

#include "platform/files.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform::gui {

namespace {

constexpr quint32 kMagic = 0x51494c48;
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;
// A viewer starts in well under a second; the rest is room for a loaded machine.
constexpr int kStartWaitMs = 10000;
constexpr int kReplyWaitMs = 10000;
constexpr int kLockWaitMs = 3000;
constexpr int kRetryMs = 20;

bool ServerAnswers(QLocalSocket& socket) {
    socket.connectToServer(HelpSocketPath());
    return socket.waitForConnected(kRetryMs * 50);
}

bool ServerAnswers() {
    QLocalSocket socket;
    return ServerAnswers(socket);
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
    if (helpFile.empty() || !QFileInfo(QString::fromLocal8Bit(helpFile)).isRelative())
        return helpFile;
    return ProgramFile(helpFile);
}

QByteArray Encode(const HelpCall& call) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << kMagic << qint64(QCoreApplication::applicationPid()) << qint32(call.command)
        << QByteArray::fromStdString(WithFolder(call.helpFile))
        << QByteArray::fromStdString(call.key) << qint32(call.context);
    return bytes;
}

std::optional<ViewerReply> ReadReply(QLocalSocket& socket) {
    QDataStream in(&socket);
    in.setVersion(kStreamVersion);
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

QString HelpViewerProgram() {
    return QString::fromLocal8Bit(ProgramFile("QilHelp"));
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

HelpServer::HelpServer(Handler handler) : handler_(std::move(handler)) {
    connect(&server_, &QLocalServer::newConnection, this, &HelpServer::Accept);
}

HelpServer::~HelpServer() {
    server_.close();
    if (lock_ >= 0)
        ::close(lock_);
}

bool HelpServer::Listen() {
    const QString path = HelpSocketPath();
    if (ServerAnswers())
        return false;
    // Two viewers started at once: the lock lets one through; the other finds it answering.
    lock_ = ::open((path + QStringLiteral(".lock")).toLocal8Bit().constData(),
                   O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock_ < 0)
        return false;
    const QDeadlineTimer deadline(kLockWaitMs);
    while (::flock(lock_, LOCK_EX | LOCK_NB) != 0) {
        if (deadline.hasExpired() || ServerAnswers())
            return false;
        QThread::msleep(kRetryMs);
    }
    if (ServerAnswers())
        return false;
    // With the lock held, a socket left there belongs to a viewer that ended without removing it.
    QLocalServer::removeServer(path);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    return server_.listen(path);
}

void HelpServer::Accept() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        Read(socket);
    }
}

void HelpServer::Read(QLocalSocket* socket) {
    QDataStream in(socket);
    in.setVersion(kStreamVersion);
    for (;;) {
        quint32 magic = 0;
        qint64 caller = 0;
        qint32 command = 0;
        qint32 context = 0;
        QByteArray helpFile;
        QByteArray key;
        in.startTransaction();
        in >> magic >> caller >> command >> helpFile >> key >> context;
        if (!in.commitTransaction())
            return;
        if (magic != kMagic) {
            socket->abort();
            return;
        }
        const QString shown =
            handler_({helpFile.toStdString(), command, key.toStdString(), context}, caller);
        QByteArray reply;
        QDataStream out(&reply, QIODevice::WriteOnly);
        out.setVersion(kStreamVersion);
        out << qint64(QCoreApplication::applicationPid()) << shown;
        socket->write(reply);
        socket->flush();
    }
}

} // namespace platform::gui
