#include "system_colors.h"

namespace platform::gui {

QPalette::ColorRole SystemColourRole(SystemColour colour) {
    switch (colour) {
    case vbInactiveTitleBar:
        return QPalette::Dark;
    case vbWindowBackground:
        return QPalette::Base;
    case vbTitleBarText:
        return QPalette::HighlightedText;
    case vbApplicationWorkspace:
        return QPalette::Dark;
    case vbButtonFace:
        return QPalette::Button;
    }
    return QPalette::Window;
}

QColor SystemColor(SystemColour colour, const QPalette& palette) {
    return palette.color(QPalette::Active, SystemColourRole(colour));
}

} // namespace platform::gui
