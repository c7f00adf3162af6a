// SPDX-License-Identifier: GPL-3.0-or-later
// Stands in for a window manager caught starting up: it takes over the
// management of the screen's windows, lets the first window that asks to be
// mapped go unanswered, and leaves, so that request is lost as a window
// manager busy with its own start-up can lose it. Prints "ready" once it
// holds the screen and "swallowed" when it leaves.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

int main()
{
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fputs("no X server\n", stderr);
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
    const xcb_void_cookie_t taken = xcb_change_window_attributes_checked(
        connection, screens.data->root, XCB_CW_EVENT_MASK, &mask);
    if (std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
            xcb_request_check(connection, taken), &std::free);
        error) {
        std::fputs("another window manager holds the screen\n", stderr);
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    while (std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event{
               xcb_wait_for_event(connection), &std::free}) {
        if ((event->response_type & 0x7F) == XCB_MAP_REQUEST) {
            std::puts("swallowed");
            std::fflush(stdout);
            xcb_disconnect(connection);
            return 0;
        }
    }
    std::fputs("the X server went away\n", stderr);
    return 1;
}
