#include "click_label.h"

#include <QMouseEvent>

namespace platform::gui {

// Taking the press makes the release come back here, wherever the button goes up.
void ClickLabel::mousePressEvent(QMouseEvent* event) {
    event->setAccepted(event->button() == Qt::LeftButton);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Click();
}

} // namespace platform::gui
