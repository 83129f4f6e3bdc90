#pragma once

// The message-box window as a small program beside the programs, for a launcher that links no
// Qt: it shows one message and gives the answer number as its exit status.
//   qilmsgbox TITLE TEXT STYLE HELPFILE HELPCONTEXT

namespace platform {

// The program's file name, in the folder of the programs.
inline constexpr const char* kMsgBoxProgram = "qilmsgbox";
// The exit status when no window could be shown: no display reached, a platform that shows
// nothing on a screen, or a wrong command line. Every answer number is smaller.
inline constexpr int kMsgBoxNotShown = 100;

} // namespace platform
