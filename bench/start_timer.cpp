// Times a program's start to the mapping of its window: starts the command, waits for the X
// server to map a top-level window of the given name, prints the milliseconds in between, and
// ends the program. The display has no window manager, so top-level windows are the root's
// children and their mapping reaches the root's listeners. Run by bench/start.sh.
// Usage: bench_start_timer NAME COMMAND [ARGUMENT...]

#include <xcb/xcb.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr double kPatienceMs = 30000;

double Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

std::string WindowName(xcb_connection_t* x, xcb_window_t window) {
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(x, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(x, cookie, nullptr), &std::free);
    if (!reply)
        return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       static_cast<size_t>(xcb_get_property_value_length(reply.get())));
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s NAME COMMAND [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    const std::string name = argv[1];
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "cannot reach the display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &events);
    // A round trip: the server listens for the mapping before the program starts.
    std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));

    pid_t program = 0;
    const double start = Now();
    if (posix_spawn(&program, argv[2], nullptr, nullptr, argv + 2, environ) != 0) {
        std::perror(argv[2]);
        return 2;
    }
    // Polled, so that a program that ends or hangs before its window shows ends the wait too.
    double mapped = -1;
    pollfd display{xcb_get_file_descriptor(x), POLLIN, 0};
    while (mapped < 0 && Now() - start < kPatienceMs && waitpid(program, nullptr, WNOHANG) == 0) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(x)) {
            const double at = Now();
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                WindowName(x, reinterpret_cast<xcb_map_notify_event_t*>(event)->window) == name)
                mapped = at;
            std::free(event);
        }
        if (mapped < 0)
            poll(&display, 1, 100);
    }
    kill(program, SIGTERM);
    int status = 0;
    waitpid(program, &status, 0);
    xcb_disconnect(x);
    if (mapped < 0) {
        std::fprintf(stderr, "no window named %s was mapped\n", name.c_str());
        return 1;
    }
    std::printf("%.3f\n", mapped - start);
    return 0;
}
