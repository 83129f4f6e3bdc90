/*
 * Turns system colour numbers into colours by way of palette roles, and builds the palette that
 * gives the roles their standard values. A lookup goes from number to role and then to the palette
 * the caller passes, so its result follows that palette and not necessarily the standard one.
 */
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
    // A number that matches no case ends here, as the plain window background.
    return QPalette::Window;
}

QColor SystemColor(SystemColour colour, const QPalette& palette) {
    // Reading the Active group whatever the widget's state keeps the colours unchanged when its
    // window loses the focus.
    return palette.color(QPalette::Active, SystemColourRole(colour));
}

QPalette StandardPalette() {
    const QColor face(0xC0, 0xC0, 0xC0);   // button face, menus and dialogs
    const QColor shadow(0x80, 0x80, 0x80); // button shadow, workspace, inactive title bar
    const QColor white(0xFF, 0xFF, 0xFF);  // button highlight, window, title-bar text
    const QColor black(0x00, 0x00, 0x00);  // dark shadow and text
    const QColor navy(0x00, 0x00, 0x80);   // active title bar and selection
    QPalette palette(black, face, white, shadow, QColor(0xA0, 0xA0, 0xA0), black, white, white,
                     face);
    palette.setColor(QPalette::Midlight, face);
    palette.setColor(QPalette::Shadow, black);
    palette.setColor(QPalette::Highlight, navy);
    palette.setColor(QPalette::HighlightedText, white);
    palette.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
    palette.setColor(QPalette::ToolTipText, black);
    palette.setColor(QPalette::PlaceholderText, shadow);
    // A setColor without a group writes every group, so these disabled colours must come after the
    // general ones, which would otherwise overwrite them.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText})
        palette.setColor(QPalette::Disabled, role, shadow);
    palette.setColor(QPalette::Disabled, QPalette::Base, face);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, shadow);
    return palette;
}

} // namespace platform::gui
