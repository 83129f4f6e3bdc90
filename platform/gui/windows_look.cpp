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
    if (!QFontDatabase::hasFamily("Times New Roman"))
        QFont::insertSubstitution("Times New Roman", "Liberation Serif");
}

QFont DialogFont() {
    if (!QFontDatabase::hasFamily("MS Sans Serif"))
        QFont::insertSubstitution("MS Sans Serif", "Liberation Sans Narrow");
    return QFont("MS Sans Serif", 8);
}

} // namespace platform::gui
