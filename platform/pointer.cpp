#include "pointer.h"

#include <utility>

namespace platform {

namespace {

struct PointerState {
    int shape = vbDefault;
    std::function<void(int)> handler;
};

PointerState& State() {
    static PointerState state;
    return state;
}

} // namespace

void SetMousePointer(int shape) {
    State().shape = shape;
    if (State().handler)
        State().handler(shape);
}

int MousePointer() {
    return State().shape;
}

void SetMousePointerHandler(std::function<void(int)> handler) {
    State().handler = std::move(handler);
}

} // namespace platform
