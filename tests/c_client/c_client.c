/* A client program written in C: it includes only the public header and
 * opens the shared library with dlopen, as the suite's programs do. */
#define _POSIX_C_SOURCE 200809L
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "varnelox.h"

/* Opens the library given on the command line, fetches four of its functions by symbol name and
   calls them through typed pointers. The checks turn a hotkey into text, text back into a hotkey
   and a key name into an index, then compare one function reached by ordinal with the same one
   reached by name. Failed checks are printed and counted, and the count decides the exit status. */
static int g_failures = 0;

#define CHECK(cond)                                                            \
    do {                                                                       \
        if (!(cond)) {                                                         \
            fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #cond); \
            ++g_failures;                                                      \
        }                                                                      \
    } while (0)

typedef char*(VARNELOXAPI* HotkeyToStringProc)(const HOTKEY*, int16_t, char*);
typedef HOTKEY(VARNELOXAPI* StringToHotkeyProc)(char*, int16_t);
typedef int16_t(VARNELOXAPI* LookupKeyNameProc)(char*, int16_t);
typedef void(VARNELOXAPI* HotkeySetProc)(HOTKEYSET*);
typedef int16_t(VARNELOXAPI* HotkeySetsEqualProc)(const HOTKEYSET*, const HOTKEYSET*);

int main(int argc, char** argv) {
    char szWindowsDir[] = "/tmp/varnelox-c-client-XXXXXX";
    void* library;
    HotkeyToStringProc pHotkeyToString;
    StringToHotkeyProc pStringToHotkey;
    LookupKeyNameProc pLookupKeyName;
    VARNELOXPROC (*pGetProcAddress)(const char*);
    char szText[80];
    char szName[32];
    HOTKEY hotkey = {32, HKMOD_CTRL | HKMOD_ALT | HKMOD_SHIFT};
    HOTKEY parsed;

    if (argc != 2) {
        fprintf(stderr, "usage: %s LIBRARY\n", argv[0]);
        return 2;
    }
    if (mkdtemp(szWindowsDir) == NULL) return 1;
    /* Set before dlopen, so the library finds the temporary directory whenever it first reads the
       variable. */
    setenv("VARNELOX_WINDOWS_DIR", szWindowsDir, 1);

    library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == NULL) {
        fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    *(void**)&pHotkeyToString = dlsym(library, "HOTKEYTOSTRING");
    *(void**)&pStringToHotkey = dlsym(library, "STRINGTOHOTKEY");
    *(void**)&pLookupKeyName = dlsym(library, "LOOKUPKEYNAME");
    *(void**)&pGetProcAddress = dlsym(library, "VarneloxGetProcAddress");
    CHECK(pHotkeyToString && pStringToHotkey && pLookupKeyName && pGetProcAddress);
    /* A symbol that was not found leaves a null pointer, and the calls below would jump through
       it. */
    if (g_failures) return 1;

    /* Key index 32 gives " A" with a leading space in name form 0, but plain "A" in form 1 below. */
    CHECK(strcmp(pHotkeyToString(&hotkey, 0, szText), "CTRL+SHIFT+ALT+ A") == 0);
    hotkey.wModifiers = HKMOD_CTRL;
    CHECK(strcmp(pHotkeyToString(&hotkey, 1, szText), "CTRL+A") == 0);

    strcpy(szText, "ctrl+alt+page down");
    /* The text must sit in a writable array, because the call rewrites it: the space in "page
       down" comes back as an underscore. */
    parsed = pStringToHotkey(szText, 1);
    CHECK(parsed.nKeyIndex == 7 && parsed.wModifiers == 3);
    CHECK(strcmp(szText, "ctrl+alt+page_down") == 0);

    strcpy(szName, "page");
    CHECK(pLookupKeyName(szName, 0) == 6);

    /* Ordinal 5 reaches the same function as the name. */
    CHECK((void*)pGetProcAddress((const char*)(uintptr_t)5) == (void*)pHotkeyToString);

    dlclose(library);
    /* Removes the directory only while it is empty; the result is ignored. */
    rmdir(szWindowsDir);
    if (g_failures == 0) printf("c_client: all checks passed\n");
    return g_failures == 0 ? 0 : 1;
}
