#pragma once

namespace platform::gui {

// The look of the program's period: Qt's built-in "Windows" style with its own palette, and
// Times New Roman drawn by its metric-compatible stand-in where the system lacks it.
void UseWindowsLook();

} // namespace platform::gui
