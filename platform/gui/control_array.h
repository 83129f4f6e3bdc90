#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::gui {

// Several like controls under one name, indexed as the program numbers them (from `first`).
template <class Control> class ControlArray {
  public:
    explicit ControlArray(int first = 0) : first_(first) {}

    void Add(Control* control) { controls_.push_back(control); }
    // An index outside the array throws std::out_of_range, in every build.
    Control* operator()(int index) const {
        if (!Contains(index))
            throw std::out_of_range("control array index " + std::to_string(index));
        return controls_[static_cast<std::size_t>(index - first_)];
    }
    bool Contains(int index) const { return index >= first_ && index <= UBound(); }
    int LBound() const { return first_; }
    int UBound() const { return first_ + static_cast<int>(controls_.size()) - 1; }

  private:
    int first_;
    std::vector<Control*> controls_;
};

} // namespace platform::gui
