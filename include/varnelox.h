/*
 * varnelox.h - the hotkey library of the display-utility suite.
 *
 * One notion of a keyboard hotkey for all programs of the suite: a key out of a
 * fixed table of 72 key names plus any of CTRL, ALT and SHIFT, its text in
 * settings-file names and in display names, the two hotkey sets kept in the
 * suite's settings files, and hotkey edit fields in dialogs.
 *
 * Usable from C and C++. Records are laid out exactly as the suite's programs
 * expect them; their sizes and offsets are checked at compile time below.
 */
#ifndef VARNELOX_H
#define VARNELOX_H

#include <stdint.h>

#if defined(_WIN32)
/* HWND only: the header keeps the rest of the system's names out of its
 * users' way. */
#include <windef.h>
#endif

/* Calling convention of every export: __stdcall on 32-bit Windows, the
 * platform's default everywhere else. */
#if defined(_WIN32) && !defined(_WIN64)
#define VARNELOXAPI __stdcall
#else
#define VARNELOXAPI
#endif

/* Symbol visibility of the exports. Building the library defines
 * VARNELOX_BUILDING_LIBRARY. */
#if defined(_WIN32)
#if defined(VARNELOX_BUILDING_LIBRARY)
/* The module's .def file is its export table: every export under its plain
 * name at its ordinal, also for the decorated __stdcall symbols of 32-bit
 * Windows, which dllexport would add to the table as well. */
#define VARNELOX_EXPORT
#else
#define VARNELOX_EXPORT __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define VARNELOX_EXPORT __attribute__((visibility("default")))
#else
#define VARNELOX_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

#if !defined(_WIN32)
/* A dialog window: on Linux whatever the host program's toolkit uses. */
typedef void* HWND;
#endif

/* ---- Hotkeys and key names --------------------------------------------- */

#define HKKEY_NONE (-1) /* nKeyIndex of a record without a key */

#define HKMOD_CTRL 0x0001
#define HKMOD_ALT 0x0002
#define HKMOD_SHIFT 0x0004

#define KEYNAME_COUNT 72   /* rows of the key-name table */
#define KEYNAME_BUFSIZE 20 /* bytes of a key or modifier name buffer */

/* Display flag of the text operations. Any non-zero value chooses display names. */
#define HKNAMES_SETTINGS 0
#define HKNAMES_DISPLAY 1

typedef struct tagHOTKEY {
    int16_t nKeyIndex;   /* row of the key-name table, 0 to 71, or HKKEY_NONE */
    uint16_t wModifiers; /* HKMOD_CTRL, HKMOD_ALT, HKMOD_SHIFT */
} HOTKEY;

/* ---- Pan-and-zoom hotkey set (BRIMOLAX.INI) ---------------------------- */

#define HOTKEYSET_COUNT 6

/* Entries in settings order: PanLeft, PanRight, PanUp, PanDown, ZoomIn, ZoomOut. */
typedef struct tagHOTKEYSET {
    HOTKEY ahk[HOTKEYSET_COUNT];
} HOTKEYSET;

/* ---- Mode-switch hotkey set (SELDRIN.INI) ------------------------------ */

#define SELDRINHOTKEYSET_COUNT 4

typedef struct tagSELDRINHOTKEY {
    HOTKEY hk;
    int32_t lWidth1;
    int32_t lHeight1;
    int32_t lMode;
    int32_t lWidth2;
    int32_t lHeight2;
    int32_t lModeCopy;
} SELDRINHOTKEY;

typedef struct tagSELDRINHOTKEYSET {
    SELDRINHOTKEY aEntries[SELDRINHOTKEYSET_COUNT];
} SELDRINHOTKEYSET;

/* ---- Hotkey edit fields ------------------------------------------------ */

#define HKFIELD_OK 0        /* empty, or a key with CTRL or ALT */
#define HKFIELD_NOKEY 1     /* text that names no key */
#define HKFIELD_NOCTRLALT 2 /* a key without CTRL and without ALT */

/* Bytes that hold any hotkey text, terminating zero included: HOTKEYTOSTRING
 * writes at most 79 characters in display names (names of up to 19
 * characters) and at most 26 in settings-file names. */
#define HOTKEYTEXT_BUFSIZE 80

/* ---- The exports, in ordinal order ------------------------------------- */
/* Declared in ordinal order, from 1; the export list of the sources
 * (module/frame/varnelox.exports) is where the ordinals are given. */

/* The exit routine: releases a language module still held. Returns 1. */
VARNELOX_EXPORT int16_t VARNELOXAPI WEP(int16_t nExitType);
/* 1 when both have the same key and, with a key, the same 16 modifier bits; else 0. */
VARNELOX_EXPORT int16_t VARNELOXAPI HOTKEYSEQUAL(const HOTKEY* lpFirst, const HOTKEY* lpSecond);
/* Fills *lpSet with the defaults: ALT+F9, F10, F11, F12, 640x480 twice, modes 2, 5, 6, 9. */
VARNELOX_EXPORT void VARNELOXAPI DEFAULTSELDRINHOTKEYSET(SELDRINHOTKEYSET* lpSet);
/* For a field losing the focus: rewrites its text in normal form ("Ctrl+Alt+Left")
 * when it is empty or names a key; text that names no key is left as typed. */
VARNELOX_EXPORT void VARNELOXAPI HKFIELDKILLFOCUS(HWND hDlg, int16_t nItem);
/* Writes the hotkey's text into lpszBuffer (HOTKEYTEXT_BUFSIZE bytes hold any) in
 * settings-file names (HKNAMES_SETTINGS) or display names, and returns lpszBuffer.
 * No key and no modifiers, or Ctrl+Alt+Delete in display names, give empty text. */
VARNELOX_EXPORT char* VARNELOXAPI HOTKEYTOSTRING(const HOTKEY* lpHotkey, int16_t nDisplay,
                                                 char* lpszBuffer);
/* Fills *lpSet with four entries without a key, all values 0. */
VARNELOX_EXPORT void VARNELOXAPI EMPTYSELDRINHOTKEYSET(SELDRINHOTKEYSET* lpSet);
/* Reads the field's text (display names) into *lpHotkey, always, and returns
 * HKFIELD_OK, HKFIELD_NOKEY or HKFIELD_NOCTRLALT. */
VARNELOX_EXPORT int16_t VARNELOXAPI READHOTKEYFROMDLG(HWND hDlg, int16_t nItem, HOTKEY* lpHotkey);
/* 1 when the four entries are equal (entries without a key always are; with a
 * key, the hotkey and all six values count); else 0. */
VARNELOX_EXPORT int16_t VARNELOXAPI SELDRINHOTKEYSETSEQUAL(const SELDRINHOTKEYSET* lpFirst,
                                                           const SELDRINHOTKEYSET* lpSecond);
/* The virtual-key code of a key-name row (0 to 71). */
VARNELOX_EXPORT int16_t VARNELOXAPI KEYNAMEINDEXTOVIRTUALKEY(int16_t nKeyIndex);
/* The key-name row of a virtual-key code, or HKKEY_NONE. */
VARNELOX_EXPORT int16_t VARNELOXAPI VIRTUALKEYTOKEYNAMEINDEX(uint16_t wVirtKey);
/* The ordinal between these two has an entry that takes no arguments, does
 * nothing and returns 0. */
/* The row of the key that the name names, whole or abbreviated, or HKKEY_NONE.
 * Writes into lpszName: each space becomes "_". */
VARNELOX_EXPORT int16_t VARNELOXAPI LOOKUPKEYNAME(char* lpszName, int16_t nDisplay);
/* The hotkey a text names; {HKKEY_NONE, 0} when it names no key. Names that name
 * nothing are passed over and the last key named counts. Writes into lpszText
 * (spaces within and after names become "_"). */
VARNELOX_EXPORT HOTKEY VARNELOXAPI STRINGTOHOTKEY(char* lpszText, int16_t nDisplay);
/* Sets the field's text to the hotkey in display names, "_" as a blank, words capitalised. */
VARNELOX_EXPORT void VARNELOXAPI SENDHOTKEYTODLG(HWND hDlg, int16_t nItem, const HOTKEY* lpHotkey);
/* Fills *lpSet with six entries without a key. */
VARNELOX_EXPORT void VARNELOXAPI EMPTYHOTKEYSET(HOTKEYSET* lpSet);
/* Fills all of *lpSet from BRIMOLAX.INI [Keys]. Applies no defaults: a missing
 * file, key or unreadable value gives that entry no key. */
VARNELOX_EXPORT void VARNELOXAPI READHOTKEYSET(HOTKEYSET* lpSet);
/* 1 when the six entries are equal by HOTKEYSEQUAL; else 0. */
VARNELOX_EXPORT int16_t VARNELOXAPI HOTKEYSETSEQUAL(const HOTKEYSET* lpFirst,
                                                    const HOTKEYSET* lpSecond);
/* Writes all six lines of BRIMOLAX.INI [Keys] in settings-file names (an entry
 * without a key as an empty value), as one change of the file. Returns non-zero
 * when the whole set was stored; 0 when any part failed, and the file then holds
 * the old set. */
VARNELOX_EXPORT int16_t VARNELOXAPI WRITEHOTKEYSET(const HOTKEYSET* lpSet);
/* Fills *lpSet with the defaults: ALT with left, right, up, down arrow, home, end. */
VARNELOX_EXPORT void VARNELOXAPI DEFAULTHOTKEYSET(HOTKEYSET* lpSet);
/* Fills the entries of *lpSet from the first four lines of SELDRIN.INI
 * [AssignableKeys], in file order. Applies no defaults: an entry that no line
 * fills has no key and keeps the caller's other values. Returns 0. */
VARNELOX_EXPORT int16_t VARNELOXAPI READSELDRINHOTKEYSET(SELDRINHOTKEYSET* lpSet);
/* Replaces SELDRIN.INI [AssignableKeys] with one line HOTKEY=W1xH1,W2xH2,MODE per
 * entry with a key, as one change of the file. Returns non-zero when the whole
 * set was stored; 0 when any part failed, and the file then holds the old set. */
VARNELOX_EXPORT int16_t VARNELOXAPI WRITESELDRINHOTKEYSET(const SELDRINHOTKEYSET* lpSet);

/* Ordinals run from 1 to this, every one of them taken. */
#define VARNELOX_ORDINAL_COUNT 21

#if !defined(_WIN32)
/* ---- Host services of the Linux build ---------------------------------- */

/* A guest in the host: the library starts no process, thread or signal
 * handler of its own; a write that waits for another writer's lock waits in
 * the calling thread and lets the other threads' calls through meanwhile; a
 * child the host forks at any moment holds none of the parent's settings locks
 * and can call every export; and no exception leaves an export or host
 * service (each gives its "nothing" result instead). */

/* Dialog items: a Linux dialog is the host toolkit's, so the host lends the
 * library the two item services it needs. */
typedef struct tagVARNELOXDIALOGITEMS {
    /* Copies the item's text into lpszBuffer: at most nSize - 1 characters, zero-terminated. */
    void (*pfnGetItemText)(HWND hDlg, int16_t nItem, char* lpszBuffer, int16_t nSize);
    /* Makes lpszText the item's text. */
    void (*pfnSetItemText)(HWND hDlg, int16_t nItem, const char* lpszText);
} VARNELOXDIALOGITEMS;

/* NULL: no dialog items (reads give empty text, sets do nothing). */
VARNELOX_EXPORT void VarneloxSetDialogItems(const VARNELOXDIALOGITEMS* pItems);

/* A read, change and write of a settings file as one step. Runs
 * pfnUpdate(pUserData) while this process holds the write lock of the settings
 * file lpszFile, named as the sets name theirs ("BRIMOLAX.INI", "SELDRIN.INI"):
 * until pfnUpdate returns, no other writer of that file, in this process or in
 * another, changes it, so that a set read, changed and written back through the
 * exports inside pfnUpdate loses no other writer's change, and is not lost by
 * one. The exports called inside pfnUpdate work as usual and read the file as
 * it is under the lock; calls into the library from other threads wait until
 * pfnUpdate returns (they go on meanwhile only while a write inside it waits
 * for the lock of another file). Re-entrant: pfnUpdate may call
 * VarneloxUpdateSettings again, for this file or another, and a write inside
 * it of the same file under any name joins the hold. The lock is waited for in the calling thread,
 * with the library's other calls let through meanwhile; all the waits of one
 * call (this one with its callback's writes, or one export) last 5 seconds at
 * most in all.
 * Returns 1 after pfnUpdate ran; 0 when the lock could not be had in that time
 * (VarneloxSettingsError says why) or an argument is NULL, and pfnUpdate did
 * not run. An exception that leaves pfnUpdate is caught there: the hold ends
 * and 0 is returned. */
typedef void (*VARNELOXUPDATEPROC)(void* pUserData);
VARNELOX_EXPORT int16_t VarneloxUpdateSettings(const char* lpszFile, VARNELOXUPDATEPROC pfnUpdate,
                                               void* pUserData);

/* An export by name or by ordinal, as the system's own lookup finds it: a value
 * below 0x10000 is an ordinal (as MAKEINTRESOURCE makes one), any other a name. */
typedef void (*VARNELOXPROC)(void);
VARNELOX_EXPORT VARNELOXPROC VarneloxGetProcAddress(const char* lpszProcName);

/* Change notices: a long-running program learns when the suite's hotkeys
 * change, whoever changed them, without reading the files again and again.
 *
 * VarneloxSettingsWatchFd gives a file descriptor that becomes readable when
 * BRIMOLAX.INI, SELDRIN.INI or GORVANE.INI (in any letter case) is created,
 * written, replaced by rename or removed in the settings directory, by any
 * program, this one included; a settings file that is a symbolic link is
 * watched where it leads. It is the same descriptor for the life of the
 * library, close-on-exec, and closed when the library is unloaded (an epoll
 * instance: the library keeps two more descriptors behind it). A settings
 * directory that does not exist yet is waited for, and a directory on the way
 * that is renamed away or replaced is followed. When the system will not set a
 * watch (the user's inotify watches are used up), the descriptor becomes
 * readable at once, VarneloxSettingsChanges gives every bit, and then once a
 * second for a look at the files, until watches can be set again. In a child
 * the host forks, the same descriptor number serves, with watches of the
 * child's own; its first VarneloxSettingsChanges gives every bit. -1 where the
 * system cannot watch at all (nothing is then left open; a later call tries
 * again).
 *
 * The host polls the descriptor for reading in its own event loop (the
 * library starts no thread) and, when it is readable, calls
 * VarneloxSettingsChanges. Never read the descriptor yourself.
 *
 * VarneloxSettingsChanges never blocks. It takes what the descriptor
 * reported and gives the VARNELOX_CHANGED_ bits of what changed since its
 * last call, 0 when nothing did. Changes between two calls are coalesced and
 * none is lost (a call that fails inside, as when memory runs out, gives every
 * bit). The descriptor can also become readable for the temporary and
 * lock files that a save keeps beside the settings files; the call then gives
 * 0, and the save itself is reported when its file is in place. A bit says the
 * file changed: read the set (or the display names) again; its content may be
 * what it was. */
#define VARNELOX_CHANGED_PANZOOM 0x0001u    /* BRIMOLAX.INI: READHOTKEYSET */
#define VARNELOX_CHANGED_MODESWITCH 0x0002u /* SELDRIN.INI: READSELDRINHOTKEYSET */
#define VARNELOX_CHANGED_LANGUAGE 0x0004u   /* GORVANE.INI: the display names */
VARNELOX_EXPORT int VarneloxSettingsWatchFd(void);
VARNELOX_EXPORT uint32_t VarneloxSettingsChanges(void);

/* The suite's language setting, written as one change of GORVANE.INI:
 * [Languages] Current=lpszLanguage, and in the language's section
 * ResourceDir=lpszResourceDir. NULL removes the key: no Current makes the
 * default language, English, the current one (whose section then takes the
 * ResourceDir), and no ResourceDir keeps the library's own names. Other keys
 * and sections of the file stay as they are. A language name that cannot be
 * a section name (empty, with "]", CR or LF, or starting with ";" or "[") and
 * a value with CR or LF are refused. Returns 1 when the file holds both;
 * 0 when nothing was written (VarneloxSettingsError says why), and the file
 * is as it was. */
VARNELOX_EXPORT int16_t VarneloxWriteLanguageSetting(const char* lpszLanguage,
                                                     const char* lpszResourceDir);

/* A value of a settings file as it is stored, for a host that shows what the
 * sets read and also what they could not read ("stored: ALT+bogus"). lpszFile
 * is named as the sets name theirs ("BRIMOLAX.INI"); names are matched without
 * regard to case. With lpszKey, the value (cut to nSize - 1 characters) goes
 * to lpszBuffer and its length is returned; -1 (and empty text) when the
 * section holds no such key. With lpszKey NULL, the section's key names, each
 * zero-terminated, the list ended by an empty name; -1 when it has none. */
VARNELOX_EXPORT int16_t VarneloxGetSettingsValue(const char* lpszFile, const char* lpszSection,
                                                 const char* lpszKey, char* lpszBuffer,
                                                 int16_t nSize);

/* Why the calling thread's last settings read or write failed, as an errno
 * value; 0 when it succeeded. Each settings read (every export that reads a
 * settings file, the display names' language included) and each write (the
 * set writers, VarneloxUpdateSettings) sets it, for its own thread only: take
 * it right after the call it is about.
 *
 * A read succeeds when it read the file or found none there (the defaults
 * then serve); it fails, and the defaults serve, when a file is there that
 * cannot be read. A write succeeds when what it was to store is stored (or
 * was there already).
 *   ETIMEDOUT  another writer held the file's lock for all of the call's wait
 *   EFBIG      the settings file is over the 16 MiB size limit
 *   ELOOP      the settings file is a symbolic link that the link rule refuses
 *   EINVAL     something other than a regular file is in the settings file's
 *              place (or, for a write, a name or value the file cannot hold)
 *   EPERM      another user planted the lock file (or its turnstile)
 *   otherwise  the system's reason: ENOTDIR, EACCES, EROFS, ENOSPC, EIO ... */
VARNELOX_EXPORT int VarneloxSettingsError(void);

/* The desktop's terms: on Linux a hotkey is registered as an X keysym with a
 * modifier mask (XGrabKey, xcb_grab_key), or in a toolkit's own spelling.
 * None of these services blocks, and each may be called from any thread.
 *
 * Keysyms. Every key of the table has its unshifted keysym: left_arrow XK_Left,
 * right_arrow XK_Right, down_arrow XK_Down, up_arrow XK_Up, end XK_End, home
 * XK_Home, page_up XK_Prior (XK_Page_Up), page_down XK_Next (XK_Page_Down),
 * F1 to F24 XK_F1 to XK_F24, the letters XK_a to XK_z, the digits XK_0 to XK_9,
 * space XK_space, del XK_Delete, ins XK_Insert; except one: "undefined" (row
 * 71), which is no key of a keyboard and has no keysym. CTRL is ControlMask
 * (0x04), ALT Mod1Mask (0x08), SHIFT ShiftMask (0x01).
 *
 * VarneloxHotkeyToKeysym: 1, the keysym and the mask of the hotkey's CTRL,
 * ALT and SHIFT, when the hotkey has a key that has a keysym; otherwise 0,
 * with 0 in both. Register the hotkey for every combination of the lock
 * modifiers too (CapsLock's LockMask and the masks that the modifier map
 * gives NumLock and ScrollLock), or it will not fire while a lock is on.
 *
 * VarneloxKeysymToHotkey reads a key event: 1 and the hotkey when the keysym
 * is one of the table's keys: its own keysym, a capital letter (XK_A),
 * the keypad's keysyms of the arrows, Home, End, Prior, Next, Insert, Delete,
 * Space and the digits (XK_KP_Left, XK_KP_5 ...), and the digit row's keysyms
 * with Shift as the US layout has them (XK_exclam is 1, XK_parenright 0; on
 * another layout pass the keysym of the key's first level). ShiftMask,
 * ControlMask and Mod1Mask become SHIFT, CTRL and ALT. The lock modifiers are
 * ignored: LockMask, and as NumLock's and ScrollLock's masks those that
 * keymaps usually give them, Mod2Mask (NumLock) and Mod3Mask and Mod5Mask
 * (ScrollLock; where a keymap puts AltGr on Mod5, AltGr is ignored too); a
 * program that knows its modifier map may clear the real lock masks itself.
 * Bits above the eight core modifiers (pointer buttons, a toolkit's own bits)
 * are ignored. A mask with Mod4Mask (Super) is no hotkey of the suite's: 0.
 * 0 and {HKKEY_NONE, 0} for a keysym that is none of the table's keys. */
VARNELOX_EXPORT int VarneloxHotkeyToKeysym(const HOTKEY* lpHotkey, unsigned long* pKeysym,
                                           unsigned* pModifierMask);
VARNELOX_EXPORT int VarneloxKeysymToHotkey(unsigned long keysym, unsigned modifierMask,
                                           HOTKEY* lpHotkey);

/* Forms of a hotkey's text.
 * VARNELOX_FORM_SETTINGS      the settings-file names: "CTRL+ALT+left_arrow"
 * VARNELOX_FORM_DISPLAY_UTF8  the display names of the suite's current
 *                             language, as a hotkey field shows them, in
 *                             UTF-8: "Ctrl+Alt+Left", "Strg+Einfg"
 * VARNELOX_FORM_GTK           an accelerator for gtk_accelerator_parse:
 *                             "<Shift><Control><Alt>Left"; read back with
 *                             GTK's other spellings too: <Primary>, <Ctrl>,
 *                             <Ctl>, <Shft>, <Mod1>, any letter case
 * VARNELOX_FORM_QT            QKeySequence portable text: "Ctrl+Alt+Shift+Left",
 *                             "Alt+PgUp", "Ctrl+Del", "Alt+Ins", "Alt+Space"
 * VARNELOX_FORM_TRIGGER       the freedesktop shortcut trigger that the
 *                             desktop portal's global shortcuts take as a
 *                             preferred trigger: CTRL, ALT, SHIFT, then the
 *                             keysym name: "CTRL+ALT+Left", "ALT+Page_Up"
 * GTK and trigger key names are the keysym names (Page_Up, Delete, a, 1,
 * space; read back also as Prior, Next and capital letters), compared as X
 * compares them; the Qt names and all modifier names compare without regard
 * to case.
 *
 * VarneloxFormatHotkey writes the form into lpszBuffer (cbBuffer bytes;
 * VARNELOX_FORM_BUFSIZE hold any) and returns its length. 0, with empty text
 * (when cbBuffer > 0), for a hotkey that has no text in that form: no key, a
 * key outside the table, "undefined" in the GTK, Qt and trigger forms (no
 * keysym), Ctrl+Alt+Delete in display names (the suite never shows it), an
 * unknown form, or a buffer too small for the text. Modifier bits other than
 * the three are ignored.
 *
 * VarneloxParseHotkey reads lpszText (never writing into it): 1 and the
 * hotkey for a text that names exactly one key, with any of the modifiers,
 * in that form; else 0 and {HKKEY_NONE, 0}. In the settings and display
 * forms every name must name a key or a modifier (abbreviations count, as the
 * suite's fields read them); a name that names nothing, a second key or no
 * key at all gives 0. Display text must be UTF-8 of characters that
 * Windows-1252 holds.
 *
 * The settings and display forms go through the library's own text
 * conversions and are serialised with the exports (the display form reads the
 * language setting, as HOTKEYTOSTRING does; the settings form reads no file);
 * the GTK, Qt and trigger forms and the keysym services use the fixed table
 * alone and take no lock. */
#define VARNELOX_FORM_SETTINGS 0
#define VARNELOX_FORM_DISPLAY_UTF8 1
#define VARNELOX_FORM_GTK 2
#define VARNELOX_FORM_QT 3
#define VARNELOX_FORM_TRIGGER 4
/* Three bytes of UTF-8 for each of the 79 characters of a display text, and
 * the zero. */
#define VARNELOX_FORM_BUFSIZE 240
VARNELOX_EXPORT int VarneloxFormatHotkey(const HOTKEY* lpHotkey, int form, char* lpszBuffer,
                                         int cbBuffer);
VARNELOX_EXPORT int VarneloxParseHotkey(const char* lpszText, int form, HOTKEY* lpHotkey);
#endif

#ifdef __cplusplus
} /* extern "C" */
#endif

/* ---- Layout checks ----------------------------------------------------- */

#if defined(__cplusplus)
#define VARNELOX_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define VARNELOX_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

#include <stddef.h>
VARNELOX_STATIC_ASSERT(sizeof(HOTKEY) == 4, "HOTKEY is 4 bytes");
VARNELOX_STATIC_ASSERT(offsetof(HOTKEY, wModifiers) == 2, "wModifiers follows nKeyIndex");
VARNELOX_STATIC_ASSERT(sizeof(HOTKEYSET) == 6 * sizeof(HOTKEY), "HOTKEYSET is six HOTKEY");
VARNELOX_STATIC_ASSERT(sizeof(SELDRINHOTKEY) == 28, "SELDRINHOTKEY is 28 bytes");
VARNELOX_STATIC_ASSERT(offsetof(SELDRINHOTKEY, lWidth1) == 4, "lWidth1 at 4");
VARNELOX_STATIC_ASSERT(offsetof(SELDRINHOTKEY, lHeight1) == 8, "lHeight1 at 8");
VARNELOX_STATIC_ASSERT(offsetof(SELDRINHOTKEY, lMode) == 12, "lMode at 12");
VARNELOX_STATIC_ASSERT(offsetof(SELDRINHOTKEY, lWidth2) == 16, "lWidth2 at 16");
VARNELOX_STATIC_ASSERT(offsetof(SELDRINHOTKEY, lHeight2) == 20, "lHeight2 at 20");
VARNELOX_STATIC_ASSERT(offsetof(SELDRINHOTKEY, lModeCopy) == 24, "lModeCopy at 24");
VARNELOX_STATIC_ASSERT(sizeof(SELDRINHOTKEYSET) == 4 * sizeof(SELDRINHOTKEY),
                       "SELDRINHOTKEYSET is four entries");

#endif /* VARNELOX_H */
