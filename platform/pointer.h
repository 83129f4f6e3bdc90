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

// The hourglass for a scope: set as it begins, and the default pointer back however it ends.
class Hourglass {
  public:
    Hourglass() { SetMousePointer(vbHourglass); }
    ~Hourglass() { SetMousePointer(vbDefault); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

} // namespace platform
