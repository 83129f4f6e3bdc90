#include "window_commands.h"

#include "platform/gui/loaded_windows.h"
#include "shell.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiSubWindow>

#include <algorithm>

namespace manager {

using namespace platform::gui;

namespace {

// A child of the main window is minimised, shown and closed with its frame.
QWidget* Frame(QWidget* window) {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        return frame;
    return window;
}

// Each window whose name is not the main window's, in the order of loading.
std::vector<QWidget*> OtherWindows() {
    Shell* shell = BoundShell();
    const QString mainName = LoadedName(shell != nullptr ? &shell->Window() : nullptr);
    std::vector<QWidget*> others;
    for (QWidget* window : LoadedWindows())
        if (LoadedName(window) != mainName)
            others.push_back(window);
    return others;
}

// The children that are shown and not minimised, from the back to the front, each restored to
// its own size when it was maximised.
std::vector<QMdiSubWindow*> OpenChildren(const QMdiArea& area) {
    std::vector<QMdiSubWindow*> open;
    for (QMdiSubWindow* child : area.subWindowList(QMdiArea::StackingOrder))
        if (child->isVisible() && !child->isMinimized()) {
            if (child->isMaximized())
                child->showNormal();
            open.push_back(child);
        }
    return open;
}

void Place(const std::vector<QMdiSubWindow*>& children, const std::vector<QRect>& places) {
    for (size_t i = 0; i < children.size(); ++i)
        children[i]->setGeometry(places[i]);
}

// Lines up the icons of the minimised children; gives the part of the area above them.
QSize LineUpIcons(QMdiArea& area) {
    std::vector<QMdiSubWindow*> minimised;
    std::vector<QSize> icons;
    for (QMdiSubWindow* child : area.subWindowList())
        if (child->isMinimized() && child->isVisible()) {
            minimised.push_back(child);
            icons.push_back(child->size());
        }
    const QSize size = area.viewport()->size();
    const std::vector<QPoint> places = IconPlaces(size, icons);
    for (size_t i = 0; i < minimised.size(); ++i)
        minimised[i]->move(places[i]);
    return AboveIcons(size, icons);
}

} // namespace

bool MayClose(QWidget* window) {
    QCloseEvent question;
    QCoreApplication::sendEvent(window, &question);
    return question.isAccepted();
}

void MinimizeAll() {
    for (QWidget* window : OtherWindows()) {
        QWidget* frame = Frame(window);
        frame->setWindowState((frame->windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized);
    }
}

void CloseAll() {
    const std::vector<QWidget*> windows = OtherWindows();
    for (auto window = windows.rbegin(); window != windows.rend(); ++window)
        // A close question may itself unload another window still to be visited.
        if (IsLoaded(*window) && MayClose(*window) && IsLoaded(*window))
            Unload(*window);
}

std::vector<QRect> CascadePlaces(QSize area, const std::vector<QSize>& windows, int step) {
    // As many windows as leave each at least half the area step down and across; the next one
    // starts the stair again at the top.
    int stairs = 1;
    while (step > 0 && stairs < static_cast<int>(windows.size()) &&
           stairs * step <= area.width() / 2 && stairs * step <= area.height() / 2)
        ++stairs;
    const QSize room(area.width() - (stairs - 1) * step, area.height() - (stairs - 1) * step);
    std::vector<QRect> places;
    for (size_t i = 0; i < windows.size(); ++i) {
        const int offset = static_cast<int>(i) % stairs * step;
        places.emplace_back(QPoint(offset, offset), windows[i].boundedTo(room));
    }
    return places;
}

void Cascade(QMdiArea& area) {
    const std::vector<QMdiSubWindow*> children = OpenChildren(area);
    if (children.empty())
        return;
    std::vector<QSize> sizes;
    for (QMdiSubWindow* child : children)
        sizes.push_back(child->size());
    // Each window's title bar stays in sight below the one before.
    const int step = children.front()->contentsMargins().top();
    Place(children, CascadePlaces(LineUpIcons(area), sizes, step));
    for (QMdiSubWindow* child : children)
        child->raise();
}

std::vector<QRect> TilePlaces(QSize area, int count) {
    std::vector<QRect> places;
    for (int i = 0; i < count; ++i) {
        const int top = area.height() * i / count;
        const int bottom = area.height() * (i + 1) / count;
        places.emplace_back(0, top, area.width(), bottom - top);
    }
    return places;
}

void Tile(QMdiArea& area) {
    std::vector<QMdiSubWindow*> children = OpenChildren(area);
    std::reverse(children.begin(), children.end());
    Place(children, TilePlaces(LineUpIcons(area), static_cast<int>(children.size())));
}

std::vector<QPoint> IconPlaces(QSize area, const std::vector<QSize>& icons) {
    std::vector<QPoint> places;
    int left = 0;
    int bottom = area.height();
    int rowHeight = 0;
    for (const QSize& icon : icons) {
        if (left > 0 && left + icon.width() > area.width()) {
            left = 0;
            bottom -= rowHeight;
            rowHeight = 0;
        }
        rowHeight = std::max(rowHeight, icon.height());
        places.emplace_back(left, bottom - icon.height());
        left += icon.width();
    }
    return places;
}

QSize AboveIcons(QSize area, const std::vector<QSize>& icons) {
    int top = area.height();
    for (const QPoint& place : IconPlaces(area, icons))
        top = std::min(top, place.y());
    return {area.width(), std::max(top, 0)};
}

void ArrangeIcons(QMdiArea& area) {
    LineUpIcons(area);
}

void ActivateNext(QMdiArea& area, int step) {
    QList<QMdiSubWindow*> children = area.subWindowList();
    children.removeIf([](const QMdiSubWindow* child) { return child->isHidden(); });
    if (children.isEmpty())
        return;
    const auto count = children.size();
    const auto front = children.indexOf(area.activeSubWindow());
    const auto next = front < 0 ? 0 : ((front + step) % count + count) % count;
    area.setActiveSubWindow(children[next]);
}

QPoint NewWindowPlace(QSize area, QSize window, const std::vector<QPoint>& taken, int step) {
    for (int offset = 0; step > 0 && offset + window.width() <= area.width() &&
                         offset + window.height() <= area.height();
         offset += step)
        if (std::find(taken.begin(), taken.end(), QPoint(offset, offset)) == taken.end())
            return {offset, offset};
    return {0, 0};
}

void PlaceNewChild(QMdiArea& area, QMdiSubWindow& child) {
    std::vector<QPoint> taken;
    for (QMdiSubWindow* other : area.subWindowList())
        if (other != &child && other->isVisible() && !other->isMinimized())
            taken.push_back(other->pos());
    // Each window's title bar stays in sight below the one before, as in a cascade.
    const int step = child.contentsMargins().top();
    child.move(NewWindowPlace(area.viewport()->size(), child.size(), taken, step));
}

} // namespace manager
