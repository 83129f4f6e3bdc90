#pragma once

#include <functional>
#include <string>

namespace platform {

// Style numbers: a button set plus an icon.
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
};

enum MsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbYes = 6,
    vbNo = 7,
};

// The help file of both programs, beside them; their messages name its topics.
inline constexpr const char* kHelpFile = "QIL.HLP";

struct Message {
    std::string text;
    int style = vbOKOnly;
    std::string title;
    std::string helpFile;
    int helpContext = 0;
};

using MsgBoxResponder = std::function<int(const Message&)>;

// Hands the message to the installed responder and gives its answer. With no responder
// installed, the message goes to standard error and the default button's answer is given.
int MsgBox(const std::string& text, int style, const std::string& title,
           const std::string& helpFile = {}, int helpContext = 0);

// Installs the responder (an empty one restores the standard-error form); returns the old one.
MsgBoxResponder SetMsgBoxResponder(MsgBoxResponder responder);

// The answer of the style's default (first) button.
int DefaultAnswer(int style);
// Writes the title on one line and the text below, then gives the default answer.
int MsgBoxToStandardError(const Message& message);
// True when DISPLAY or WAYLAND_DISPLAY is set and the Qt platform chosen, if any, shows windows
// on a screen (offscreen and minimal do not).
bool HasDisplay();

// Joins the parts with CR LF.
inline constexpr const char* vbCrLf = "\r\n";

} // namespace platform
