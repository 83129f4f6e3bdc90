#pragma once

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace platform::gui {

// A window of fixed size inside the main window: a title bar with its control menu and close
// button, and a minimise button only when asked; no maximise button and no resizing frame.
QMdiSubWindow* AddFixedChild(QMdiArea& area, QWidget& window, bool minimizeButton);

// The place nearest to the window's own at which it stands whole inside an area of this size,
// both in the area's coordinates; the area's left or top edge where the window is the larger, so
// that its title bar stays in sight.
QPoint PlaceInside(QSize area, QRect window);

// The window sees every key press before its controls do: it filters the events of itself and of
// each control it holds at the call.
void PreviewKeys(QWidget& window);

} // namespace platform::gui
