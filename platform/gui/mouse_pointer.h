#pragma once

namespace platform::gui {

// Makes Screen.MousePointer show its shape as the application-wide cursor: the hourglass is
// the wait cursor, and the default takes every override away, so the pointer stays one
// setting and never a stack.
void InstallMousePointerHandler();

} // namespace platform::gui
