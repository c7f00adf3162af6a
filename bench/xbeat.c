// SPDX-License-Identifier: GPL-3.0-or-later
/* The floor under any X program that changes the screen once a second: a
 * bare X client, no toolkit, that sleeps to each beat and fills a rectangle
 * in the other of two colours. Whatever lateness it shows on screen is the
 * machine's and the X server's, not a program's.
 *
 * One line per beat on standard output, CLOCK_MONOTONIC in ns:
 *   B <beat> <woke> <flushed>
 *
 * Usage: xbeat SECONDS PHASE_MS X Y W H [PREWAKE_MS]
 *   The beats fall where CLOCK_MONOTONIC reads PHASE_MS past a whole second.
 *   With PREWAKE_MS, a request that needs no answer (NoOperation) is sent
 *   that long before each beat, so the server is awake when the drawing
 *   comes. */
#include <xcb/xcb.h>

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static long long monotonic_ns(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

static void sleep_until(long long ns)
{
    struct timespec ts = {ns / 1000000000LL, ns % 1000000000LL};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, NULL) != 0) {
    }
}

/* An override-redirect window the window manager leaves where it is put. */
static xcb_window_t open_window(xcb_connection_t *c, xcb_screen_t *s, const xcb_rectangle_t *r)
{
    xcb_window_t w = xcb_generate_id(c);
    const uint32_t values[] = {s->black_pixel, 1, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, s->root, r->x, r->y, r->width, r->height, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, s->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    xcb_map_window(c, w);
    xcb_flush(c);
    xcb_generic_event_t *ev;
    while ((ev = xcb_wait_for_event(c)) != NULL) {
        const int exposed = (ev->response_type & 0x7f) == XCB_EXPOSE;
        free(ev);
        if (exposed)
            break;
    }
    return w;
}

int main(int argc, char **argv)
{
    if (argc != 7 && argc != 8) {
        fputs("usage: xbeat SECONDS PHASE_MS X Y W H [PREWAKE_MS]\n", stderr);
        return 2;
    }
    const int seconds = atoi(argv[1]);
    const long long phase = atoll(argv[2]) % 1000 * 1000000LL;
    const xcb_rectangle_t area = {(int16_t)atoi(argv[3]), (int16_t)atoi(argv[4]),
                                  (uint16_t)atoi(argv[5]), (uint16_t)atoi(argv[6])};
    const long long prewake = argc == 8 ? atoll(argv[7]) * 1000000LL : 0;
    xcb_connection_t *c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) {
        fputs("xbeat: no X display\n", stderr);
        return 1;
    }
    xcb_screen_t *s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t w = open_window(c, s, &area);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, w, 0, NULL);
    const xcb_rectangle_t fill = {0, 0, area.width, area.height};
    const uint32_t colours[] = {0xff0000, 0x00ff00};

    const long long now = monotonic_ns();
    const long long start = now - now % 1000000000LL + 1000000000LL + phase;
    for (int i = 1; i <= seconds; ++i) {
        const long long beat = start + i * 1000000000LL;
        if (prewake > 0) {
            sleep_until(beat - prewake);
            xcb_no_operation(c);
            xcb_flush(c);
        }
        sleep_until(beat);
        const long long woke = monotonic_ns();
        xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &colours[i % 2]);
        xcb_poly_fill_rectangle(c, w, gc, 1, &fill);
        xcb_flush(c);
        printf("B %lld %lld %lld\n", beat, woke, monotonic_ns());
    }
    xcb_disconnect(c);
    return 0;
}
