#pragma once

#include <QRect>
#include <QWidget>

#include <cmath>

namespace platform::gui {

// Sizes and places of windows and controls are kept in twips; the screen works in pixels.
inline constexpr int kTwipsPerPixel = 15;

inline int TwipsToPixels(double twips) {
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}
inline constexpr int PixelsToTwips(int pixels) {
    return pixels * kTwipsPerPixel;
}
// A place and size from a design table, on the screen.
inline QRect TwipsToPixels(const QRect& twips) {
    return QRect(TwipsToPixels(twips.x()), TwipsToPixels(twips.y()), TwipsToPixels(twips.width()),
                 TwipsToPixels(twips.height()));
}

// Places the control at its design place in twips, inside any border its parent draws.
inline void PlaceAt(QWidget& control, const QRect& twips) {
    const QPoint client = control.parentWidget() != nullptr
                              ? control.parentWidget()->contentsRect().topLeft()
                              : QPoint();
    control.setGeometry(TwipsToPixels(twips).translated(client));
}

// A new control takes its parent and its name, then its design place.
template <class Control>
Control* PlaceNamed(Control* control, QWidget* parent, const char* name, const QRect& twips) {
    control->setParent(parent);
    control->setObjectName(name);
    PlaceAt(*control, twips);
    return control;
}

} // namespace platform::gui
