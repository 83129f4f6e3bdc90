#include "windows_look.h"

#include "system_colors.h"

#include <QApplication>
#include <QFont>
#include <QStyle>

namespace platform::gui {

void UseWindowsLook() {
    QApplication::setStyle("Windows");
    QApplication::setPalette(StandardPalette());
    QApplication::setFont(DialogFont());
    QFont::insertSubstitution("Times New Roman", "Liberation Serif");
}

// A substitute is drawn only where the family itself is missing, so it is named without asking
// the font database first: each such question costs a font match at every start.
QFont DialogFont() {
    QFont::insertSubstitution("MS Sans Serif", "Liberation Sans Narrow");
    return QFont("MS Sans Serif", 8);
}

} // namespace platform::gui
