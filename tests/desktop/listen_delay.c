/*
 * listen_delay - the time from a key press made with XTest to the line that
 * "varnelox listen --json" prints for it.
 *
 *   varnelox listen --json | listen_delay KEYSYM MASK COUNT [BOUND_MS]
 *
 * Waits for the "listen_ready" line, then COUNT times: presses the keycode whose
 * first level gives KEYSYM (hex) with the modifier keys of the core MASK
 * (hex: 1 Shift, 4 Control, 8 Alt) held, through XTest, and times the next
 * "listen_press" line. Prints the median and the 99th percentile in milliseconds;
 * exits 1 when a press gives no line within a second or the 99th percentile
 * exceeds BOUND_MS.
 */
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include "x_keys.h"

static double NowMs(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec * 1e3 + (double)now.tv_nsec / 1e6;
}

/* Reads a line from stdin within timeoutMs; 0 at the end or on time out. */
static int ReadLine(char* buffer, int cbBuffer, int timeoutMs) {
    struct pollfd entry = {0, POLLIN, 0};
    if (poll(&entry, 1, timeoutMs) != 1) return 0;
    return fgets(buffer, cbBuffer, stdin) != NULL;
}

static int CompareDoubles(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: %s KEYSYM MASK COUNT [BOUND_MS]\n", argv[0]);
        return 2;
    }
    const xcb_keysym_t keysym = (xcb_keysym_t)strtoul(argv[1], NULL, 16);
    const unsigned mask = (unsigned)strtoul(argv[2], NULL, 16);
    const int nCount = atoi(argv[3]);
    const double boundMs = argc > 4 ? atof(argv[4]) : 0;
    setvbuf(stdin, NULL, _IONBF, 0);
    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c) || nCount <= 0) {
        xcb_disconnect(c);
        return 1;
    }
    const xcb_keycode_t key = KeycodeOf(c, keysym);
    const xcb_keysym_t modifierKeysyms[] = {0xffe1 /* Shift_L */, 0xffe3 /* Control_L */,
                                            0xffe9 /* Alt_L */};
    const unsigned modifierMasks[] = {0x01, 0x04, 0x08};
    xcb_keycode_t modifiers[3];
    for (int i = 0; i < 3; ++i) modifiers[i] = KeycodeOf(c, modifierKeysyms[i]);
    char line[4096];
    int bFailed = 0;
    do {
        bFailed = !ReadLine(line, sizeof line, 10000);
    } while (!bFailed && strstr(line, "\"listen_ready\"") == NULL);
    double* delays = calloc((size_t)nCount, sizeof *delays);
    for (int n = 0; n < nCount && !bFailed; ++n) {
        for (int i = 0; i < 3; ++i)
            if (mask & modifierMasks[i])
                xcb_test_fake_input(c, XCB_KEY_PRESS, modifiers[i], 0, XCB_NONE, 0, 0, 0);
        const double start = NowMs();
        xcb_test_fake_input(c, XCB_KEY_PRESS, key, 0, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c, XCB_KEY_RELEASE, key, 0, XCB_NONE, 0, 0, 0);
        for (int i = 2; i >= 0; --i)
            if (mask & modifierMasks[i])
                xcb_test_fake_input(c, XCB_KEY_RELEASE, modifiers[i], 0, XCB_NONE, 0, 0, 0);
        xcb_flush(c);
        do {
            if (!ReadLine(line, sizeof line, 1000)) {
                fprintf(stderr, "listen_delay: press %d gave no line\n", n + 1);
                bFailed = 1;
            }
        } while (!bFailed && strstr(line, "\"listen_press\"") == NULL);
        delays[n] = NowMs() - start;
    }
    xcb_disconnect(c);
    if (bFailed) {
        free(delays);
        return 1;
    }
    qsort(delays, (size_t)nCount, sizeof *delays, CompareDoubles);
    const double median = delays[nCount / 2];
    const double p99 = delays[(nCount * 99 + 99) / 100 - 1];
    printf("%d presses: median %.2f ms, 99th percentile %.2f ms, longest %.2f ms\n", nCount, median,
           p99, delays[nCount - 1]);
    free(delays);
    return boundMs > 0 && p99 > boundMs ? 1 : 0;
}
