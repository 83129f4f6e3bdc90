#pragma once

#include <QFont>

namespace platform::gui {

// The look of the program's period: Qt's built-in "Windows" style with the standard colours of
// Windows 95 as the system colours, the dialog font for the whole user interface, and Times New
// Roman drawn by its metric-compatible stand-in where the system lacks it.
void UseWindowsLook();

// The period's dialog font, MS Sans Serif at 8 points, drawn by Liberation Sans where the system
// lacks it.
QFont DialogFont();

} // namespace platform::gui
