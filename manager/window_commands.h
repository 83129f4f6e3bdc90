#pragma once

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPoint>
#include <QRect>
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

// The places of cascaded windows: each stands one step down and right of the one before, so
// that every title bar shows, and keeps its size where the stair leaves room for it, else is cut
// to that room; the stair is at most half the area high and wide, and starts again at the top
// left after that many windows.
std::vector<QRect> CascadePlaces(QSize area, const std::vector<QSize>& windows, int step);
// Cascades the open child windows of the area, the active one in front.
void Cascade(QMdiArea& area);

// The places of horizontally tiled windows: one above the other, the first at the top, each as
// wide as the area, sharing its height.
std::vector<QRect> TilePlaces(QSize area, int count);
// Tiles the open child windows of the area horizontally, the active one at the top.
void Tile(QMdiArea& area);

// The places of the icons of minimised windows: a row along the area's bottom edge from the
// left, and further rows above it when one row is full.
std::vector<QPoint> IconPlaces(QSize area, const std::vector<QSize>& icons);
// The part of the area above the rows of icons at their icon places: what Cascade and Tile fill,
// so that the icons stay in sight.
QSize AboveIcons(QSize area, const std::vector<QSize>& icons);
// Lines up the minimised child windows of the area at their icon places.
void ArrangeIcons(QMdiArea& area);

// Brings the next child window in the order they were opened (the Window menu's) to the front,
// or with a step of -1 the one before, round from the last to the first.
void ActivateNext(QMdiArea& area, int step);

// Where a new window opens: the first of the cascade's places, a step apart from the top left,
// at which it stands whole and no open window has its top left corner, so that it never hides
// another's title bar; the top left when there is none.
QPoint NewWindowPlace(QSize area, QSize window, const std::vector<QPoint>& taken, int step);
// Places a child window that has just opened at its new window place among the open ones.
void PlaceNewChild(QMdiArea& area, QMdiSubWindow& child);

} // namespace manager
