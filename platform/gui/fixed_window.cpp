#include "fixed_window.h"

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

void PreviewKeys(QWidget& window) {
    window.installEventFilter(&window);
    for (QWidget* control : window.findChildren<QWidget*>())
        control->installEventFilter(&window);
}

} // namespace platform::gui
