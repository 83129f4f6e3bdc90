#pragma once

#include "platform/msgbox.h"

#include <QMessageBox>
#include <functional>
#include <string>

namespace platform {

// The help request that F1 makes in a message box: the help file and the topic number.
using HelpRequestHandler = std::function<void(const std::string& helpFile, int helpContext)>;
// Until a help viewer installs its handler, F1 does nothing.
void SetHelpRequestHandler(HelpRequestHandler handler);

// Sets up the box for the message: the style's button set and icon, the title, the text, and
// F1 bound to the message's help topic (kept as the properties "helpFile" and "helpContext").
void SetUpMessageBox(QMessageBox& box, const Message& message);
// The answer number (1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No) of a box's button.
int AnswerFor(QMessageBox::StandardButton button);

// A responder for SetMsgBoxResponder: shows the message modally and gives the answer.
int ShowMessageWindow(const Message& message);

} // namespace platform
