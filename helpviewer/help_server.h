#pragma once

// The viewer's side of the help socket (platform/gui/help_channel.h is the callers' side).

#include "platform/gui/common_dialog.h"

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <functional>

namespace helpviewer {

// Takes the calls in the order they arrive, one whole call at a time.
class HelpServer : public QObject {
    Q_OBJECT

  public:
    // Applies one call from the caller's process and gives what the viewer shows afterwards.
    using Handler = std::function<QString(const platform::gui::HelpCall& call, qint64 callerPid)>;
    explicit HelpServer(Handler handler);
    ~HelpServer() override;

    // False when another viewer already serves this session, or the socket cannot be made.
    bool Listen();

  private:
    void Accept();
    void Read(class QLocalSocket* socket);

    Handler handler_;
    QLocalServer server_;
    int lock_ = -1;
};

} // namespace helpviewer
