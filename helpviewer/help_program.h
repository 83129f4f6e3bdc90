#pragma once

namespace helpviewer {

// The window program beside QilHelp, which QilHelp becomes when no viewer serves the session.
inline constexpr const char* kHelpWindowProgram = "qilhelpwindow";

} // namespace helpviewer
