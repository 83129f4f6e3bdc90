#pragma once

#include <QRect>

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

} // namespace platform::gui
