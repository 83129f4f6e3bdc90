#pragma once

#include "platform/msgbox.h"

namespace launcher {

// Quillstart's message responder: the message program (platform::HelperProgram) when a display is
// available and the program shows the window, otherwise the standard-error form.
int ShowMessage(const platform::Message& message);

} // namespace launcher
