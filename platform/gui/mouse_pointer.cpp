#include "mouse_pointer.h"

#include "platform/pointer.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>

namespace platform::gui {

namespace {

constexpr int kSize = 32;

void ShowPointer(int shape) {
    if (shape != vbHourglass) {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        return;
    }
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(Hourglass());
    else
        QApplication::setOverrideCursor(Hourglass());
}

} // namespace

// The theme's wait pointer is an animation of many frames in several sizes, which cost more to
// load at the start than the main window's menus; this one is a few lines.
QCursor Hourglass() {
    QPixmap image(kSize, kSize);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawPolygon(QPolygon({{10, 4},
                                  {21, 4},
                                  {21, 8},
                                  {17, 14},
                                  {17, 17},
                                  {21, 23},
                                  {21, 27},
                                  {10, 27},
                                  {10, 23},
                                  {14, 17},
                                  {14, 14},
                                  {10, 8}}));
    painter.setBrush(Qt::black);
    painter.drawRect(8, 2, 15, 2);
    painter.drawRect(8, 27, 15, 2);
    painter.drawPolygon(QPolygon({{12, 25}, {19, 25}, {15, 20}}));
    painter.drawPolygon(QPolygon({{12, 8}, {19, 8}, {15, 12}}));
    painter.end();
    return QCursor(image, kSize / 2, kSize / 2);
}

void InstallMousePointerHandler() {
    SetMousePointerHandler(ShowPointer);
}

} // namespace platform::gui
