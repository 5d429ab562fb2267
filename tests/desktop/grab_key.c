/*
 * grab_key - another X client that grabs a key on the root window, for the
 * tests of "varnelox listen".
 *
 *   grab_key KEYSYM MASK         grabs the keycode whose first level gives
 *                                KEYSYM (hex) with the core MASK (hex); exit
 *                                0 when the grab was had, 3 when another
 *                                client holds it (BadAccess), 1 otherwise
 *   grab_key KEYSYM MASK --hold  the same, then prints "held" and keeps the
 *                                grab until it is killed
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include "x_keys.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s KEYSYM MASK [--hold]\n", argv[0]);
        return 2;
    }
    const xcb_keysym_t keysym = (xcb_keysym_t)strtoul(argv[1], NULL, 16);
    const uint16_t mask = (uint16_t)strtoul(argv[2], NULL, 16);
    const int bHold = argc > 3 && strcmp(argv[3], "--hold") == 0;
    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return 1;
    }
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_keycode_t keycode = KeycodeOf(c, keysym);
    int nExitCode = 1;
    if (keycode != 0) {
        xcb_generic_error_t* error =
            xcb_request_check(c, xcb_grab_key_checked(c, 1, root, mask, keycode,
                                                      XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        nExitCode = error == NULL ? 0 : error->error_code == XCB_ACCESS ? 3 : 1;
        free(error);
    }
    if (nExitCode != 0 || !bHold) {
        xcb_disconnect(c);
        return nExitCode;
    }
    printf("held\n");
    fflush(stdout);
    for (;;) pause();
}
