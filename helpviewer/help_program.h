#pragma once

namespace helpviewer {

// The window program of QilHelp (a helper program, platform::HelperProgram), which QilHelp becomes
// when no viewer serves the session.
inline constexpr const char* kHelpWindowProgram = "qilhelpwindow";

} // namespace helpviewer
