#pragma once

#include <QColor>
#include <QPalette>

namespace platform::gui {

// The system colours the windows name, as numbers of the original platform.
enum SystemColour : unsigned {
    vbInactiveTitleBar = 0x80000003,
    vbWindowBackground = 0x80000005,
    vbTitleBarText = 0x80000009,
    vbApplicationWorkspace = 0x8000000C,
    vbButtonFace = 0x8000000F,
};

// The palette role that stands for a system colour. Qt has no title-bar roles: the active
// title bar's text is the text on the highlight (HighlightedText), and an inactive title bar is
// Dark, the colour Qt's own multiple-document frames give inactive title bars on this system.
QPalette::ColorRole SystemColourRole(SystemColour colour);
QColor SystemColor(SystemColour colour, const QPalette& palette);

// The program's system colours: the standard scheme of Windows 95, with its grey #C0C0C0 button
// face and #808080 workspace, white windows and a navy title bar and selection.
QPalette StandardPalette();

} // namespace platform::gui
