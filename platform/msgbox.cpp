#include "msgbox.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace platform {

namespace {

MsgBoxResponder& Responder() {
    static MsgBoxResponder responder;
    return responder;
}

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

} // namespace

int MsgBox(const std::string& text, int style, const std::string& title,
           const std::string& helpFile, int helpContext) {
    const Message message{text, style, title, helpFile, helpContext};
    if (Responder())
        return Responder()(message);
    return MsgBoxToStandardError(message);
}

MsgBoxResponder SetMsgBoxResponder(MsgBoxResponder responder) {
    return std::exchange(Responder(), std::move(responder));
}

int DefaultAnswer(int style) {
    switch (style & 7) {
    case vbYesNoCancel:
    case vbYesNo:
        return vbYes;
    default:
        return vbOK;
    }
}

int MsgBoxToStandardError(const Message& message) {
    std::fprintf(stderr, "%s\n%s\n", message.title.c_str(), message.text.c_str());
    std::fflush(stderr);
    return DefaultAnswer(message.style);
}

bool HasDisplay() {
    if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY"))
        return false;
    // The platform's name comes before its options ("offscreen:size=800x600").
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    const std::string platform = chosen != nullptr ? chosen : "";
    const std::string name = platform.substr(0, platform.find(':'));
    return name != "offscreen" && name != "minimal";
}

} // namespace platform
