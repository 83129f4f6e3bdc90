#include "mouse_pointer.h"

#include "platform/pointer.h"

#include <QApplication>
#include <QCursor>

namespace platform::gui {

namespace {

void ShowPointer(int shape) {
    if (shape != vbHourglass) {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        return;
    }
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(Qt::WaitCursor);
    else
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

} // namespace

void InstallMousePointerHandler() {
    SetMousePointerHandler(ShowPointer);
}

} // namespace platform::gui
