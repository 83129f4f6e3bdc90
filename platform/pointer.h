#pragma once

#include <functional>

namespace platform {

enum MousePointerShape : int {
    vbDefault = 0,
    vbHourglass = 11,
};

// Screen.MousePointer: one setting, not a stack.
void SetMousePointer(int shape);
int MousePointer();
// The window layer shows the shape; without one, setting the pointer only records it.
void SetMousePointerHandler(std::function<void(int)> handler);

} // namespace platform
