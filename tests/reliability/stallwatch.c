// SPDX-License-Identifier: GPL-3.0-or-later
/* A witness of the machine's own stalls. One thread per processor, each held
 * to its processor, wakes every 2 ms; a wake-up more than 5 ms late means
 * that a thread ready to run there was not run for that long (the host of a
 * virtual machine took the processor away, or other work held it), and any
 * program waiting on that processor waited as long. Each is reported on
 * standard output as
 *     S <processor> <due> <woke>
 * in seconds of CLOCK_MONOTONIC, the clock the soak's driver reads. Runs
 * until it is killed. */
#define _GNU_SOURCE
#include <errno.h>
#include <pthread.h>
#include <sched.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

enum { PeriodNs = 2000000, LateNs = 5000000, MaxThreads = 64 };
static const long long NsPerS = 1000000000LL;

static pthread_mutex_t output = PTHREAD_MUTEX_INITIALIZER;

static long long now_ns(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * NsPerS + t.tv_nsec;
}

static void *watch(void *arg)
{
    const int cpu = (int)(long)arg;
    cpu_set_t only;
    CPU_ZERO(&only);
    CPU_SET(cpu, &only);
    if (pthread_setaffinity_np(pthread_self(), sizeof only, &only) != 0)
        return NULL; /* a processor taken away since the start: nothing to watch */
    for (long long due = now_ns() + PeriodNs;; due += PeriodNs) {
        const struct timespec at = {(time_t)(due / NsPerS), (long)(due % NsPerS)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, NULL) == EINTR) {
        }
        const long long woke = now_ns();
        if (woke - due > LateNs) {
            pthread_mutex_lock(&output);
            printf("S %d %lld.%09lld %lld.%09lld\n", cpu, due / NsPerS, due % NsPerS,
                   woke / NsPerS, woke % NsPerS);
            fflush(stdout);
            pthread_mutex_unlock(&output);
            due = woke; /* the beats missed in the stall are not made up */
        }
    }
    return NULL;
}

int main(void)
{
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
        perror("stallwatch: sched_getaffinity");
        return 1;
    }
    pthread_t threads[MaxThreads];
    int started = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && started < MaxThreads; ++cpu) {
        if (!CPU_ISSET(cpu, &allowed))
            continue;
        if (pthread_create(&threads[started], NULL, watch, (void *)(long)cpu) != 0) {
            perror("stallwatch: pthread_create");
            return 1;
        }
        ++started;
    }
    pthread_mutex_lock(&output);
    printf("R %d\n", started); /* ready: the processors watched */
    fflush(stdout);
    pthread_mutex_unlock(&output);
    for (int i = 0; i < started; ++i)
        pthread_join(threads[i], NULL);
    return 0;
}
