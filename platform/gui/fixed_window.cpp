/*
 * Frames a widget as an MDI child locked to its suggested size, works out where a window fits
 * whole inside an area, and passes the events of a window and its descendants through that
 * window's own event filter.
 */
#include "fixed_window.h"

#include <algorithm>

namespace platform::gui {

QMdiSubWindow* AddFixedChild(QMdiArea& area, QWidget& window, bool minimizeButton) {
    Qt::WindowFlags flags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (minimizeButton)
        flags |= Qt::WindowMinimizeButtonHint;
    QMdiSubWindow* frame = area.addSubWindow(&window, flags);
    frame->setFixedSize(frame->sizeHint());
    return frame;
}

QPoint PlaceInside(QSize area, QRect window) {
    const auto inside = [](int place, int size, int room) {
        // In a room of 500, a size of 200 moves place 400 to 300; a size of 600 gives -100, which
        // the outer max lifts to 0.
        return std::max(0, std::min(place, room - size));
    };
    return {inside(window.x(), window.width(), area.width()),
            inside(window.y(), window.height(), area.height())};
}

void PreviewKeys(QWidget& window) {
    window.installEventFilter(&window);
    for (QWidget* control : window.findChildren<QWidget*>())
        control->installEventFilter(&window);
}

} // namespace platform::gui
