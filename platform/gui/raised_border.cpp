/*
 * Fills a widget with the button-face colour and, where no window frame surrounds it, draws a
 * two-ring raised edge line by line over that fill.
 */
#include "raised_border.h"

#include "system_colors.h"

namespace platform::gui {

namespace {

bool HasBorder(const QWidget& form) {
    // A child widget is no window, so it counts as borderless and gets the painted edge too.
    return form.isWindow() && !form.windowFlags().testFlag(Qt::FramelessWindowHint);
}

// A horizontal or vertical line from (x1, y1) up to, and without, (x2, y2).
void Line(QPainter& painter, int x1, int y1, int x2, int y2, const QColor& colour) {
    if (y1 == y2)
        painter.fillRect(QRect(x1, y1, x2 - x1, 1), colour);
    else
        painter.fillRect(QRect(x1, y1, 1, y2 - y1), colour);
}

} // namespace

void PaintRaisedBorder(QWidget& form, QPainter& painter) {
    const QPalette& palette = form.palette();
    const QColor face = SystemColor(vbButtonFace, palette);
    painter.fillRect(form.rect(), face);
    if (HasBorder(form))
        return;

    const int W = form.width();
    const int H = form.height();
    const QColor inactiveTitle = SystemColor(vbInactiveTitleBar, palette);
    // The end point is left out: at W = 100 this line covers x from 1 to 98.
    Line(painter, 1, H - 2, W - 1, H - 2, inactiveTitle);
    Line(painter, W - 2, 1, W - 2, H - 2, inactiveTitle);
    const QColor titleText = SystemColor(vbTitleBarText, palette);
    Line(painter, 1, 1, W - 2, 1, titleText);
    Line(painter, 1, 1, 1, H - 2, titleText);
    Line(painter, 0, 0, W - 1, 0, face);
    Line(painter, 0, 0, 0, H - 1, face);
    // Running to W rather than W - 1 fills the bottom right corner, which the right-hand line
    // stops short of.
    Line(painter, 0, H - 1, W, H - 1, Qt::black);
    Line(painter, W - 1, 0, W - 1, H - 1, Qt::black);
}

} // namespace platform::gui
