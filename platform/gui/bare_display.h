#pragma once

#include <cstdint>

namespace platform::gui {

// Whether the program shows on an X display that no window manager runs, where nobody maximises,
// decorates or focuses a window but the window itself.
bool IsBareDisplay();

// Without a window manager nobody hands the keyboard focus on when a window that has it goes:
// X gives it to the root window, where keys do nothing until a click. A window that takes the
// focus from another program's window therefore notes that window first, and gives the focus
// back to it once it has gone itself. Anywhere but on a bare display this does nothing: the
// window manager hands the focus on.
class FocusReturn {
  public:
    // Notes the window that has the focus now.
    void Note();
    // Gives the focus back to the window noted, when it is still shown and the focus has fallen
    // to the root; nothing noted, nothing given.
    void GiveBack();

  private:
    std::uint32_t window_ = 0;
};

} // namespace platform::gui
