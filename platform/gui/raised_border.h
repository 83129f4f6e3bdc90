#pragma once

#include <QPainter>
#include <QWidget>

namespace platform::gui {

// Paints a raised three-dimensional edge on the window's client area, in its paint event:
// the area takes the button-face colour, then, unless the window has a border, two rings of
// lines are drawn in pixels. Each line leaves out its end point, as the platform's lines do.
void PaintRaisedBorder(QWidget& form, QPainter& painter);

} // namespace platform::gui
