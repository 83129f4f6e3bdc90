#pragma once

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

namespace platform::gui {

// The primary screen's area; an empty area at the origin when the display has no screen.
inline QRect PrimaryScreenGeometry() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

} // namespace platform::gui
