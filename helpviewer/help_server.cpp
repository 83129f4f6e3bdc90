#include "help_server.h"

#include "platform/gui/help_channel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace helpviewer {

using namespace platform::gui;

namespace {

constexpr int kLockWaitMs = 3000;
constexpr int kRetryMs = 20;
// Out of files with no connection of ours to give up: the queued one is tried again after this.
constexpr int kAcceptRetryMs = 200;
// Read from one connection at a time before the others get their turn.
constexpr size_t kPieceSize = 4096;
constexpr int kPiecesAtATime = 16;

// The user's runtime folder, made when missing; one that another user made, or that others may
// enter, is not used.
bool MadeRuntimeFolder(const std::string& folder) {
    ::mkdir(folder.c_str(), 0700);
    return platform::RuntimeFolderIsOurs(folder);
}

platform::Descriptor ListenOn(const std::string& path) {
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path)
        return {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    platform::Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket.IsOpen())
        return {};
    if (::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path.c_str(), 0600) != 0 || ::listen(socket.Get(), SOMAXCONN) != 0)
        return {};
    return socket;
}

bool OutOfResources(int error) {
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

} // namespace

HelpServer::HelpServer(Handler handler) : handler_(std::move(handler)) {}

HelpServer::~HelpServer() {
    while (!connections_.empty())
        Drop(connections_.begin());
    if (listener_.IsOpen()) {
        listener_.Reset();
        ::unlink(platform::HelpSocketFile().c_str());
    }
}

bool HelpServer::Listen() {
    const std::string path = platform::HelpSocketFile();
    if (HelpViewerAnswers() || !MadeRuntimeFolder(platform::HelpRuntimeFolder()))
        return false;
    // Two viewers started at once: the lock lets one through; the other finds it answering.
    lock_.Reset(::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!lock_.IsOpen())
        return false;
    const QDeadlineTimer deadline(kLockWaitMs);
    while (::flock(lock_.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (deadline.hasExpired() || HelpViewerAnswers())
            return false;
        QThread::msleep(kRetryMs);
    }
    if (HelpViewerAnswers())
        return false;
    // With the lock held, a socket left there belongs to a viewer that ended without removing it.
    ::unlink(path.c_str());
    listener_ = ListenOn(path);
    if (!listener_.IsOpen()) {
        lock_.Reset();
        return false;
    }
    if (rlimit files{}; ::getrlimit(RLIMIT_NOFILE, &files) == 0)
        most_ = std::clamp<size_t>(files.rlim_cur / 4, 1, kMostConnections);
    accepting_ = new QSocketNotifier(listener_.Get(), QSocketNotifier::Read, this);
    connect(accepting_, &QSocketNotifier::activated, this, &HelpServer::Accept);
    return true;
}

void HelpServer::Accept() {
    for (;;) {
        platform::Descriptor socket(
            ::accept4(listener_.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        // Another user's call is not taken, however she reached the socket.
        if (socket.IsOpen() && !platform::PeerIsUser(socket.Get()))
            continue;
        if (socket.IsOpen()) {
            if (connections_.size() >= most_)
                Drop(connections_.begin());
            auto* notifier = new QSocketNotifier(socket.Get(), QSocketNotifier::Read, this);
            const auto connection = connections_.emplace(
                connections_.end(), Connection{std::move(socket), notifier, {}});
            connect(notifier, &QSocketNotifier::activated, this,
                    [this, connection] { Read(connection); });
            // A caller's call is usually there with the connection.
            Read(connection);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return;
        if (!OutOfResources(errno)) {
            Stop();
            return;
        }
        // Out of files: the connection held longest makes room; with none held, the queued one
        // waits a moment rather than waking the viewer again and again.
        if (!connections_.empty()) {
            Drop(connections_.begin());
            continue;
        }
        accepting_->setEnabled(false);
        QTimer::singleShot(kAcceptRetryMs, this, [this] {
            if (listener_.IsOpen())
                accepting_->setEnabled(true);
        });
        return;
    }
}

void HelpServer::Read(Connections::iterator connection) {
    char piece[kPieceSize];
    for (int pieces = 0; pieces < kPiecesAtATime; ++pieces) {
        const ssize_t got = ::recv(connection->socket.Get(), piece, sizeof piece, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (got <= 0) {
            Drop(connection);
            return;
        }
        connection->reader.Feed(std::string_view(piece, static_cast<size_t>(got)));
        while (const std::optional<platform::HelpMessage> call = connection->reader.Next()) {
            const QString shown =
                handler_({call->helpFile, call->command, call->key, call->context}, call->caller);
            const std::string answer = platform::EncodeHelpAnswer(
                {QCoreApplication::applicationPid(), shown.toStdU16String()});
            // An answer is small; a caller that lets them pile up unread is let go.
            if (::send(connection->socket.Get(), answer.data(), answer.size(),
                       MSG_NOSIGNAL | MSG_DONTWAIT) != static_cast<ssize_t>(answer.size())) {
                Drop(connection);
                return;
            }
        }
        if (connection->reader.Refused()) {
            Drop(connection);
            return;
        }
    }
}

void HelpServer::Drop(Connections::iterator connection) {
    // The notifier may be the one whose signal is being handled.
    connection->notifier->setEnabled(false);
    connection->notifier->deleteLater();
    connections_.erase(connection);
}

void HelpServer::Stop() {
    accepting_->setEnabled(false);
    listener_.Reset();
    ::unlink(platform::HelpSocketFile().c_str());
    lock_.Reset();
    emit stopped();
}

} // namespace helpviewer
