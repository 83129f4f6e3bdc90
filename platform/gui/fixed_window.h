#pragma once

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace platform::gui {

// A window of fixed size inside the main window: a title bar with its control menu and close
// button, and a minimise button only when asked; no maximise button and no resizing frame.
QMdiSubWindow* AddFixedChild(QMdiArea& area, QWidget& window, bool minimizeButton);

// The window sees every key press before its controls do: it filters the events of itself and of
// each control it holds at the call.
void PreviewKeys(QWidget& window);

} // namespace platform::gui
