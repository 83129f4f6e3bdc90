#include "window_commands.h"

#include "mdiMain.h"
#include "platform/gui/loaded_windows.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiSubWindow>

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
    const QString mainName = LoadedName(MainWindow());
    std::vector<QWidget*> others;
    for (QWidget* window : LoadedWindows())
        if (LoadedName(window) != mainName)
            others.push_back(window);
    return others;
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

void ArrangeIcons(QMdiArea& area) {
    std::vector<QMdiSubWindow*> minimised;
    std::vector<QSize> icons;
    for (QMdiSubWindow* child : area.subWindowList())
        if (child->isMinimized() && child->isVisible()) {
            minimised.push_back(child);
            icons.push_back(child->size());
        }
    const std::vector<QPoint> places = IconPlaces(area.viewport()->size(), icons);
    for (size_t i = 0; i < minimised.size(); ++i)
        minimised[i]->move(places[i]);
}

} // namespace manager
