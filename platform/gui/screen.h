#pragma once

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace platform::gui {

// The area of the screen a window stands on, where a window opened from it takes its place: on
// a display of several monitors, the one it is on rather than the primary one. The primary
// screen's without a window; an empty area at the origin when the display has no screen.
inline QRect ScreenGeometry(const QWidget* window) {
    const QScreen* screen = window != nullptr ? window->screen() : nullptr;
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

} // namespace platform::gui
