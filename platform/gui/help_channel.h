#pragma once

// How help requests reach the one help viewer of the user's session: the help socket of
// platform/help_socket.h, a plain local socket, so the programs link no Qt network module. The
// first request starts the viewer QilHelp from the programs' folder; later ones find it there.

#include "common_dialog.h"

#include <QString>

#include <optional>

namespace platform::gui {

// What the viewer answers to each call: who it is and what it shows now ("topic 6",
// "search", "message").
struct ViewerReply {
    qint64 viewerPid = 0;
    QString shown;
};

QString HelpSocketPath();
// A viewer listens on the socket and takes calls.
bool HelpViewerAnswers();
// The viewer beside the programs.
QString HelpViewerProgram();

// Hands the call to the running viewer, starting it first unless the call is HELP_QUIT. A help
// file without a folder is the programs' own (platform::DataFile). Gives nothing when no viewer
// answers, at once when the viewer it started has ended.
std::optional<ViewerReply> SendHelpCall(const HelpCall& call);
// The help viewer that the programs install.
void SendToHelpViewer(const HelpCall& call);
// F1 in a message box: forces the help file, then shows the message's topic.
void ShowHelpTopic(const std::string& helpFile, int context);

} // namespace platform::gui
