#include "help_server.h"

#include "platform/gui/help_channel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace helpviewer {

using namespace platform::gui;

namespace {

constexpr int kLockWaitMs = 3000;
constexpr int kRetryMs = 20;

} // namespace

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
    if (HelpViewerAnswers())
        return false;
    // Two viewers started at once: the lock lets one through; the other finds it answering.
    lock_ = ::open((path + QStringLiteral(".lock")).toLocal8Bit().constData(),
                   O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock_ < 0)
        return false;
    const QDeadlineTimer deadline(kLockWaitMs);
    while (::flock(lock_, LOCK_EX | LOCK_NB) != 0) {
        if (deadline.hasExpired() || HelpViewerAnswers())
            return false;
        QThread::msleep(kRetryMs);
    }
    if (HelpViewerAnswers())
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
    in.setVersion(kHelpStreamVersion);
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
        if (magic != kHelpCallMagic) {
            socket->abort();
            return;
        }
        const QString shown =
            handler_({helpFile.toStdString(), command, key.toStdString(), context}, caller);
        QByteArray reply;
        QDataStream out(&reply, QIODevice::WriteOnly);
        out.setVersion(kHelpStreamVersion);
        out << qint64(QCoreApplication::applicationPid()) << shown;
        socket->write(reply);
        socket->flush();
    }
}

} // namespace helpviewer
