#pragma once

// The viewer's side of the help socket (platform/help_socket.h; platform/gui/help_channel.h is
// the callers' side).

#include "platform/descriptor.h"
#include "platform/gui/common_dialog.h"
#include "platform/help_socket.h"

#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <cstddef>
#include <functional>
#include <list>

namespace helpviewer {

// Takes the calls in the order they arrive, one whole call at a time.
class HelpServer : public QObject {
    Q_OBJECT

  public:
    // Applies one call from the caller's process and gives what the viewer shows afterwards.
    using Handler = std::function<QString(const platform::gui::HelpCall& call, qint64 callerPid)>;
    // Connections held at once, and at most a quarter of the files the viewer may open; a new
    // one beyond them ends the one held longest, so that callers that connect and say nothing
    // can neither shut the others out nor use up the files that the viewer needs.
    static constexpr size_t kMostConnections = 64;

    explicit HelpServer(Handler handler);
    ~HelpServer() override;

    // False when another viewer already serves this session, or the socket cannot be made.
    bool Listen();

  signals:
    // The socket failed for good: it is gone and the lock released, so that the next request
    // starts a viewer that serves.
    void stopped();

  private:
    struct Connection {
        platform::Descriptor socket;
        QSocketNotifier* notifier;
        platform::HelpCallReader reader;
    };
    using Connections = std::list<Connection>;

    void Accept();
    void Read(Connections::iterator connection);
    void Drop(Connections::iterator connection);
    void Stop();

    Handler handler_;
    platform::Descriptor listener_;
    platform::Descriptor lock_;
    size_t most_ = kMostConnections;
    QSocketNotifier* accepting_ = nullptr;
    // The oldest first.
    Connections connections_;
};

} // namespace helpviewer
