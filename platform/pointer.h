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

// For a window that waits for the person's answer (a message, the common dialog, a question):
// the default pointer while it waits, and the pointer that was set before it back after, so that
// the hourglass of the work that opened it shows again as that work goes on.
class DefaultPointerWhileWaiting {
  public:
    DefaultPointerWhileWaiting() : shape_(MousePointer()) { SetMousePointer(vbDefault); }
    ~DefaultPointerWhileWaiting() { SetMousePointer(shape_); }
    DefaultPointerWhileWaiting(const DefaultPointerWhileWaiting&) = delete;
    DefaultPointerWhileWaiting& operator=(const DefaultPointerWhileWaiting&) = delete;

  private:
    int shape_;
};

} // namespace platform
