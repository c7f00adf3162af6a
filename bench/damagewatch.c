// SPDX-License-Identifier: GPL-3.0-or-later
/* Watches what changes on an X screen, from outside every program on it.
 *
 * Through the DAMAGE extension the X server reports each drawing into the
 * screen with its own timestamp (milliseconds), taken when it drew. One line
 * per report on standard output:
 *
 *   C <server ms> <monotonic ns before> <monotonic ns after>   clock pairing
 *   D <server ms> <monotonic ns received> <x> <y> <w> <h>       a drawn area
 *
 * The C lines pair the server's clock with CLOCK_MONOTONIC: a property change
 * of our own is stamped by the server between the two readings. Runs until
 * SIGINT or SIGTERM. */
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

enum { Pairings = 20 };

static volatile sig_atomic_t stopping;

static void stop(int sig)
{
    (void)sig;
    stopping = 1;
}

static long long monotonic_ns(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

/* One property change, waited for: its PropertyNotify carries server time. */
static void pair_clocks(xcb_connection_t *c, xcb_window_t w)
{
    static const char value = 0;
    long long before = monotonic_ns();
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 1,
                        &value);
    xcb_flush(c);
    xcb_generic_event_t *ev;
    while ((ev = xcb_wait_for_event(c)) != NULL) {
        if ((ev->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            xcb_property_notify_event_t *p = (xcb_property_notify_event_t *)ev;
            printf("C %u %lld %lld\n", p->time, before, monotonic_ns());
            free(ev);
            return;
        }
        free(ev);
    }
}

int main(void)
{
    xcb_connection_t *c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) {
        fputs("damagewatch: no X display\n", stderr);
        return 1;
    }
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(c, &xcb_damage_id);
    if (!ext || !ext->present) {
        fputs("damagewatch: the X server has no DAMAGE extension\n", stderr);
        return 1;
    }
    free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), NULL));
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;

    /* An unmapped window of our own, only for stamping property changes. */
    xcb_window_t stamp = xcb_generate_id(c);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, 0, stamp, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    for (int i = 0; i < Pairings; ++i)
        pair_clocks(c, stamp);

    xcb_damage_damage_t damage = xcb_generate_id(c);
    xcb_damage_create(c, damage, screen->root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    xcb_flush(c);
    fflush(stdout);

    struct sigaction sa = {0};
    sa.sa_handler = stop;
    sigaction(SIGINT, &sa, NULL);
    sigaction(SIGTERM, &sa, NULL);
    const int notify = ext->first_event + XCB_DAMAGE_NOTIFY;
    struct pollfd fd = {xcb_get_file_descriptor(c), POLLIN, 0};
    /* Our own poll, so a signal ends the wait (xcb's own wait resumes). */
    while (!stopping && !xcb_connection_has_error(c)) {
        const long long received = monotonic_ns();
        xcb_generic_event_t *ev;
        while ((ev = xcb_poll_for_event(c)) != NULL) {
            if ((ev->response_type & 0x7f) == notify) {
                xcb_damage_notify_event_t *d = (xcb_damage_notify_event_t *)ev;
                printf("D %u %lld %d %d %d %d\n", d->timestamp, received, d->area.x, d->area.y,
                       d->area.width, d->area.height);
            }
            free(ev);
        }
        poll(&fd, 1, -1);
    }
    /* The pairing again at the end shows whether the two clocks drifted. */
    for (int i = 0; i < Pairings; ++i)
        pair_clocks(c, stamp);
    fflush(stdout);
    xcb_disconnect(c);
    return 0;
}
