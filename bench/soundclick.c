// SPDX-License-Identifier: GPL-3.0-or-later
/* A calibration sound whose moment is known: short clicks played through
 * the sound server, each with the CLOCK_MONOTONIC time at which the server
 * says its first sample plays. A recording of the same sink that hears the
 * click can then put its own samples on that clock.
 *
 * The stream plays silence between the clicks, so it runs at its low
 * latency throughout. One line per click on standard output:
 *   K <monotonic ns at which the click starts to play>
 *
 * Usage: soundclick COUNT GAP_MS   (the first click 0.5 s after the start) */
#include <pulse/error.h>
#include <pulse/simple.h>

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

enum { Rate = 48000, Block = Rate / 100 /* 10 ms */, ClickFrames = Rate * 30 / 1000 };
static const double ClickHz = 3000.0;
static const double Pi = 3.14159265358979323846;

static long long monotonic_ns(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

int main(int argc, char **argv)
{
    if (argc != 3) {
        fputs("usage: soundclick COUNT GAP_MS\n", stderr);
        return 2;
    }
    const int count = atoi(argv[1]);
    const long gap = atol(argv[2]) * (Rate / 1000);
    const pa_sample_spec format = {PA_SAMPLE_S16LE, Rate, 1};
    /* A short buffer, so the server plays what it is given soon. */
    const pa_buffer_attr attr = {(uint32_t)-1, Block * 2 * 2, (uint32_t)-1, (uint32_t)-1,
                                 (uint32_t)-1};
    int error = 0;
    pa_simple *s = pa_simple_new(NULL, "tarvelon-bench", PA_STREAM_PLAYBACK, NULL, "calibration",
                                 &format, NULL, &attr, &error);
    if (!s) {
        fprintf(stderr, "soundclick: %s\n", pa_strerror(error));
        return 1;
    }
    const long first = Rate / 2;
    const long end = first + (count - 1) * gap + Rate / 2;
    short block[Block];
    for (long at = 0; at < end; at += Block) {
        long onset = -1;
        for (int i = 0; i < Block; ++i) {
            const long frame = at + i;
            const long since = frame < first ? -1 : (frame - first) % gap;
            const int clicking = since >= 0 && since < ClickFrames && (frame - first) / gap < count;
            if (clicking && since == 0)
                onset = i;
            block[i] = clicking ? (short)(12000 * sin(2 * Pi * ClickHz * since / Rate)) : 0;
        }
        if (pa_simple_write(s, block, sizeof block, &error) < 0) {
            fprintf(stderr, "soundclick: %s\n", pa_strerror(error));
            return 1;
        }
        if (onset >= 0) {
            /* The last sample written plays after the stream's latency. */
            const long long now = monotonic_ns();
            const pa_usec_t latency = pa_simple_get_latency(s, &error);
            printf("K %lld\n", now + (long long)latency * 1000 - (Block - onset) * 1000000000LL / Rate);
            fflush(stdout);
        }
    }
    pa_simple_drain(s, &error);
    pa_simple_free(s);
    return 0;
}
