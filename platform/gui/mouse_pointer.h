#pragma once

#include <QCursor>

namespace platform::gui {

// Makes Screen.MousePointer show its shape as the application-wide cursor: the hourglass is
// the period's hourglass, and the default takes every override away, so the pointer stays one
// setting and never a stack.
void InstallMousePointerHandler();

// The period's hourglass, black on white, drawn here.
QCursor Hourglass();

} // namespace platform::gui
