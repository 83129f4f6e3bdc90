#include "windows_look.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QStyle>

namespace platform::gui {

void UseWindowsLook() {
    QApplication::setStyle("Windows");
    QApplication::setPalette(QApplication::style()->standardPalette());
    if (!QFontDatabase::hasFamily("Times New Roman"))
        QFont::insertSubstitution("Times New Roman", "Liberation Serif");
}

QFont DialogFont() {
    if (!QFontDatabase::hasFamily("MS Sans Serif"))
        QFont::insertSubstitution("MS Sans Serif", "Liberation Sans Narrow");
    return QFont("MS Sans Serif", 8);
}

} // namespace platform::gui
