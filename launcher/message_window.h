#pragma once

#include "platform/msgbox.h"

namespace launcher {

// Quillstart's message responder: the message-box window module when a display is available and
// the module opens, otherwise the standard-error form.
int ShowMessage(const platform::Message& message);

} // namespace launcher
