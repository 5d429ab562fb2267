/* A client program built against an installed copy of the library: linked
 * with it, and opening it once more with dlopen as programs that load it by
 * name do. Every export is the same by link, by name and by ordinal.
 *
 *   installed_client PATH-OF-INSTALLED-libvarnelox.so */
#define _POSIX_C_SOURCE 200809L
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <varnelox.h>

/* Walks a table of exports and compares three addresses for each: the one the linker bound, the
   one dlsym finds by name and the one VarneloxGetProcAddress returns for the ordinal. It then
   tries lookups that must fail and calls one export both directly and through its ordinal.
   Mismatches and failed checks share one count, which decides the exit status. */
static int g_failures = 0;

#define CHECK(cond)                                                            \
    do {                                                                       \
        if (!(cond)) {                                                         \
            fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #cond); \
            ++g_failures;                                                      \
        }                                                                      \
    } while (0)

struct Export {
    uint16_t wOrdinal;
    const char* lpszName;
    void* pLinked;
};

/* Takes the text and the linked address from the same token, so a row's name and pointer cannot
   drift apart. */
#define EXPORT(ordinal, name) \
    { ordinal, #name, (void*)&name }

/* Ordinal 11 has no row because there is no name to compare; main checks it separately by calling
   it. */
static const struct Export kExports[] = {
    EXPORT(1, WEP),
    EXPORT(2, HOTKEYSEQUAL),
    EXPORT(3, DEFAULTSELDRINHOTKEYSET),
    EXPORT(4, HKFIELDKILLFOCUS),
    EXPORT(5, HOTKEYTOSTRING),
    EXPORT(6, EMPTYSELDRINHOTKEYSET),
    EXPORT(7, READHOTKEYFROMDLG),
    EXPORT(8, SELDRINHOTKEYSETSEQUAL),
    EXPORT(9, KEYNAMEINDEXTOVIRTUALKEY),
    EXPORT(10, VIRTUALKEYTOKEYNAMEINDEX),
    EXPORT(12, LOOKUPKEYNAME),
    EXPORT(13, STRINGTOHOTKEY),
    EXPORT(14, SENDHOTKEYTODLG),
    EXPORT(15, EMPTYHOTKEYSET),
    EXPORT(16, READHOTKEYSET),
    EXPORT(17, HOTKEYSETSEQUAL),
    EXPORT(18, WRITEHOTKEYSET),
    EXPORT(19, DEFAULTHOTKEYSET),
    EXPORT(20, READSELDRINHOTKEYSET),
    EXPORT(21, WRITESELDRINHOTKEYSET),
};

typedef char*(VARNELOXAPI* HotkeyToStringProc)(const HOTKEY*, int16_t, char*);
typedef int16_t(VARNELOXAPI* ReservedProc)(void);

/* The lookup takes names and ordinals through one parameter, so the number itself becomes the
   pointer value: Ordinal(5) is the address 5, not the text "5". */
static const char* Ordinal(uintptr_t nOrdinal) {
    return (const char*)nOrdinal;
}

int main(int argc, char** argv) {
    char szWindowsDir[] = "/tmp/varnelox-installed-client-XXXXXX";
    const HOTKEY hotkey = {0, HKMOD_CTRL | HKMOD_ALT};
    char szLinked[80], szByOrdinal[80];
    void* library;
    size_t i;

    if (argc != 2) {
        fprintf(stderr, "usage: %s LIBRARY\n", argv[0]);
        return 2;
    }
    if (mkdtemp(szWindowsDir) == NULL) return 1;
    setenv("VARNELOX_WINDOWS_DIR", szWindowsDir, 1);

    /* The path must lead to the same file the program is linked with. The loader then hands back
       the copy already loaded; another copy would have other addresses and fail every row. */
    library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == NULL) {
        fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    for (i = 0; i < sizeof kExports / sizeof kExports[0]; ++i) {
        const struct Export* e = &kExports[i];
        void* byName = dlsym(library, e->lpszName);
        void* byOrdinal = (void*)VarneloxGetProcAddress(Ordinal(e->wOrdinal));
        if (byName != e->pLinked || byOrdinal != e->pLinked) {
            fprintf(stderr, "%s (%u): linked %p, by name %p, by ordinal %p\n", e->lpszName,
                    (unsigned)e->wOrdinal, e->pLinked, byName, byOrdinal);
            /* Counts and goes on, so one run reports every row that differs. */
            ++g_failures;
        }
    }
    CHECK(VarneloxGetProcAddress(Ordinal(0)) == NULL);
    CHECK(VarneloxGetProcAddress(Ordinal(VARNELOX_ORDINAL_COUNT + 1)) == NULL);
    /* Names are matched by case: the table has this one in capitals. */
    CHECK(VarneloxGetProcAddress("hotkeytostring") == NULL);
    CHECK(((ReservedProc)VarneloxGetProcAddress(Ordinal(11)))() == 0);

    CHECK(strcmp(HOTKEYTOSTRING(&hotkey, HKNAMES_DISPLAY, szLinked), "CTRL+ALT+left") == 0);
    /* A second buffer keeps this result apart from the linked call's text, which it is compared
       with. */
    CHECK(strcmp(((HotkeyToStringProc)VarneloxGetProcAddress(Ordinal(5)))(&hotkey, HKNAMES_DISPLAY,
                                                                          szByOrdinal),
                 szLinked) == 0);

    /* Drops only the reference dlopen took; the linked program still holds the library. */
    dlclose(library);
    rmdir(szWindowsDir);
    if (g_failures != 0) return 1;
    printf("installed client: all checks passed\n");
    return 0;
}
