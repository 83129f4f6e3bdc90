#include "windows_look.h"

#include "system_colors.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QStyle>

namespace platform::gui {

void UseWindowsLook() {
    QApplication::setStyle("Windows");
    QApplication::setPalette(StandardPalette());
    QApplication::setFont(DialogFont());
    // A substitute is drawn only where the family itself is missing.
    QFont::insertSubstitution("Times New Roman", "Liberation Serif");
}

// A family the system lacks costs a search through every font for a fallback at its first use,
// so the stand-in is asked for by its own name. The list of installed families answers without
// a font match of its own.
QFont DialogFont() {
    const bool installed = QFontDatabase::families().contains("MS Sans Serif");
    return QFont(installed ? "MS Sans Serif" : "Liberation Sans Narrow", 8);
}

} // namespace platform::gui
