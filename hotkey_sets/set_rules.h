/* The rules of the two hotkey sets, as data: the settings files and their
 * sections, the pan-and-zoom roles with the labels a dialog shows for them,
 * the defaults of both sets, how much of a stored value is read, and the
 * ranges of a mode-switch entry's numbers. Pure (no module state), and valid
 * C as well as C++: the library's sets, the varnelox command and the GTK
 * example take the rules from here, so none of them carries a copy. */
#ifndef VARNELOX_HOTKEY_SETS_SET_RULES_H
#define VARNELOX_HOTKEY_SETS_SET_RULES_H

#include "varnelox.h"

#ifdef __cplusplus
#define VARNELOX_RULE inline constexpr
namespace varnelox {
#else
#define VARNELOX_RULE static
#endif

/* ---- The pan-and-zoom set: BRIMOLAX.INI [Keys] ------------------------- */

/* The settings file of the set, named without a directory, and its section. */
VARNELOX_RULE const char kPanZoomFile[] = "BRIMOLAX.INI";
VARNELOX_RULE const char kPanZoomSection[] = "Keys";

/* The settings keys of the six entries, in entry order: the roles. */
VARNELOX_RULE const char* const PanZoomKeyNames[HOTKEYSET_COUNT] = {
    "PanLeft", "PanRight", "PanUp", "PanDown", "ZoomIn", "ZoomOut"};

/* What a dialog calls each role, in entry order. */
VARNELOX_RULE const char* const kPanZoomRoleLabels[HOTKEYSET_COUNT] = {
    "Pan left", "Pan right", "Pan up", "Pan down", "Zoom in", "Zoom out"};

/* The default keys in settings-file names, in entry order; each takes ALT. */
VARNELOX_RULE const char* const kDefaultPanZoomKeys[HOTKEYSET_COUNT] = {
    "left_arrow", "right_arrow", "up_arrow", "down_arrow", "home", "end"};
VARNELOX_RULE const uint16_t kDefaultPanZoomModifiers = HKMOD_ALT;

/* A read takes at most 99 characters of a value. */
VARNELOX_RULE const int kPanZoomValueBufferSize = 100;

/* ---- The mode-switch set: SELDRIN.INI [AssignableKeys] ----------------- */

VARNELOX_RULE const char kModeSwitchFile[] = "SELDRIN.INI";
VARNELOX_RULE const char kModeSwitchSection[] = "AssignableKeys";

/* The default entries: ALT with a key, both sizes 640 by 480, and a mode. */
typedef struct tagDEFAULTMODESWITCHENTRY {
    const char* lpszKeyName; /* in settings-file names */
    int32_t lMode;
} DEFAULTMODESWITCHENTRY;
VARNELOX_RULE const DEFAULTMODESWITCHENTRY kDefaultModeSwitchEntries[SELDRINHOTKEYSET_COUNT] = {
    {"F9", 2}, {"F10", 5}, {"F11", 6}, {"F12", 9}};
VARNELOX_RULE const int32_t kDefaultModeSwitchWidth = 640;
VARNELOX_RULE const int32_t kDefaultModeSwitchHeight = 480;
VARNELOX_RULE const uint16_t kDefaultModeSwitchModifiers = HKMOD_ALT;

/* The section walk reads at most 255 characters of a value. */
VARNELOX_RULE const int kModeSwitchValueBufferSize = 256;

/* The numbers a new entry may be given. A stored width or height of 0 reads
 * as the other pair's, so a new entry's sizes are 1 or more; the mode is any
 * number that is not negative (a sign reads as 0). */
VARNELOX_RULE const int32_t kSmallestModeSwitchSize = 1;
VARNELOX_RULE const int32_t kLargestModeSwitchSize = INT32_MAX;
VARNELOX_RULE const int32_t kSmallestModeSwitchMode = 0;
VARNELOX_RULE const int32_t kLargestModeSwitchMode = INT32_MAX;

#ifdef __cplusplus
} /* namespace varnelox */
#endif
#undef VARNELOX_RULE

#endif /* VARNELOX_HOTKEY_SETS_SET_RULES_H */
