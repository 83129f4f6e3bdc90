#pragma once

// How help requests reach the one help viewer of the user's session: a local socket in the
// user's runtime folder ($XDG_RUNTIME_DIR, or Qt's private per-user folder when unset). The
// first request starts the viewer QilHelp from the programs' folder; later ones find it there.

#include "common_dialog.h"

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace platform::gui {

// What the viewer answers to each call: who it is and what it shows now ("topic 6",
// "search", "message").
struct ViewerReply {
    qint64 viewerPid = 0;
    QString shown;
};

QString HelpSocketPath();
// The viewer beside the programs.
QString HelpViewerProgram();

// Hands the call to the running viewer, starting it first unless the call is HELP_QUIT. A help
// file without a folder is the one beside the programs. Gives nothing when no viewer answers.
std::optional<ViewerReply> SendHelpCall(const HelpCall& call);
// The help viewer that the programs install.
void SendToHelpViewer(const HelpCall& call);
// F1 in a message box: forces the help file, then shows the message's topic.
void ShowHelpTopic(const std::string& helpFile, int context);

// The viewer's side: takes the calls in the order they arrive, one whole call at a time.
class HelpServer : public QObject {
    Q_OBJECT

  public:
    // Applies one call from the caller's process and gives what the viewer shows afterwards.
    using Handler = std::function<QString(const HelpCall& call, qint64 callerPid)>;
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

} // namespace platform::gui
