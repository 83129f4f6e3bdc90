#pragma once

#include "platform/msgbox.h"

namespace launcher {

// Quillstart's message responder: the message program beside Quillstart when a display is
// available and the program shows the window, otherwise the standard-error form.
int ShowMessage(const platform::Message& message);

} // namespace launcher
