#include "bare_display.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform::gui {

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class Reply> using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

// The display's connection, or none when the program does not show on X.
xcb_connection_t* Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t Root(xcb_connection_t* connection) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    return screen ? screen->root : XCB_NONE;
}

// A window manager that follows the freedesktop.org rules names its check window on the root.
bool WindowManagerRuns(xcb_connection_t* connection) {
    constexpr const char* kCheck = "_NET_SUPPORTING_WM_CHECK";
    ReplyPtr<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(kCheck)), kCheck),
        nullptr));
    if (!atom || atom->atom == XCB_NONE)
        return false;
    ReplyPtr<xcb_get_property_reply_t> property(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, Root(connection), atom->atom, XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    return property && xcb_get_property_value_length(property.get()) > 0;
}

xcb_window_t FocusWindow(xcb_connection_t* connection) {
    ReplyPtr<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return focus ? focus->focus : XCB_NONE;
}

bool Shown(xcb_connection_t* connection, xcb_window_t window) {
    ReplyPtr<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

bool AtTheRoot(xcb_connection_t* connection, xcb_window_t focus) {
    return focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus == Root(connection);
}

} // namespace

bool IsBareDisplay() {
    xcb_connection_t* connection = Connection();
    return connection != nullptr && !WindowManagerRuns(connection);
}

void FocusReturn::Note() {
    window_ = XCB_NONE;
    if (!IsBareDisplay())
        return;
    xcb_connection_t* connection = Connection();
    const xcb_window_t focus = FocusWindow(connection);
    if (!AtTheRoot(connection, focus))
        window_ = focus;
}

void FocusReturn::GiveBack() {
    xcb_connection_t* connection = Connection();
    if (connection == nullptr || window_ == XCB_NONE)
        return;
    // The request that took this program's window away is sent before the focus is asked for,
    // so the answer is the focus after it has gone.
    if (AtTheRoot(connection, FocusWindow(connection)) && Shown(connection, window_))
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, window_, XCB_CURRENT_TIME);
    xcb_flush(connection);
    window_ = XCB_NONE;
}

} // namespace platform::gui
