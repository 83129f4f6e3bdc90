#pragma once

#include <QMdiArea>
#include <QPoint>
#include <QSize>
#include <QWidget>

#include <vector>

namespace manager {

// Asks the window's close question without closing it; true when the window may close.
bool MayClose(QWidget* window);

// Minimises every loaded window but the main window, in the order of loading.
void MinimizeAll();
// Closes every loaded window but the main window, from the last loaded to the first; a window
// that refuses stays open and the walk goes on.
void CloseAll();

// The places of the icons of minimised windows: a row along the area's bottom edge from the
// left, and further rows above it when one row is full.
std::vector<QPoint> IconPlaces(QSize area, const std::vector<QSize>& icons);
// Lines up the minimised child windows of the area at their icon places.
void ArrangeIcons(QMdiArea& area);

} // namespace manager
