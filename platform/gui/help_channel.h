#pragma once

// How help requests reach the one help viewer of the user's session: a local socket in the
// user's runtime folder ($XDG_RUNTIME_DIR, or Qt's private per-user folder when unset). The
// first request starts the viewer QilHelp from the programs' folder; later ones find it there.

#include "common_dialog.h"

#include <QDataStream>
#include <QString>

#include <optional>

namespace platform::gui {

// What the viewer answers to each call: who it is and what it shows now ("topic 6",
// "search", "message").
struct ViewerReply {
    qint64 viewerPid = 0;
    QString shown;
};

// Every call begins with this number; the rest is written in this stream version.
inline constexpr quint32 kHelpCallMagic = 0x51494c48;
inline constexpr QDataStream::Version kHelpStreamVersion = QDataStream::Qt_6_0;

QString HelpSocketPath();
// A viewer listens on the socket and takes calls.
bool HelpViewerAnswers();
// The viewer beside the programs.
QString HelpViewerProgram();

// Hands the call to the running viewer, starting it first unless the call is HELP_QUIT. A help
// file without a folder is the one beside the programs. Gives nothing when no viewer answers.
std::optional<ViewerReply> SendHelpCall(const HelpCall& call);
// The help viewer that the programs install.
void SendToHelpViewer(const HelpCall& call);
// F1 in a message box: forces the help file, then shows the message's topic.
void ShowHelpTopic(const std::string& helpFile, int context);

} // namespace platform::gui
