/* The keycode of a keysym for the X test helpers: the first keycode whose
 * first level gives it in the server's core keyboard mapping, or 0. */
#ifndef VARNELOX_TESTS_DESKTOP_X_KEYS_H
#define VARNELOX_TESTS_DESKTOP_X_KEYS_H

#include <stdlib.h>
#include <xcb/xcb.h>

static inline xcb_keycode_t KeycodeOf(xcb_connection_t* c, xcb_keysym_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int nCount = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, (uint8_t)nCount), NULL);
    if (map == NULL) return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    xcb_keycode_t keycode = 0;
    for (int i = 0; i < nCount && keycode == 0; ++i)
        if (syms[i * map->keysyms_per_keycode] == keysym)
            keycode = (xcb_keycode_t)(setup->min_keycode + i);
    free(map);
    return keycode;
}

#endif
