/* A C client of varnelox.h linked with the DLL's import library, as the
 * suite's programs are linked: every export it calls by its declaration is
 * the DLL's export of that name (on 32-bit Windows the import library maps
 * the decorated __stdcall symbols to the plain names), and a call through it
 * works. Exit status 0 when all is well; each fault is printed. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "varnelox.h"

static HMODULE hDll;
static int nFaults;
static int nChecked;

/* pLinked is the export's address as the client takes it at run time: from
 * the import table, which the import library's entry filled. */
static void CheckEntry(const char* lpszName, const void* pLinked) {
    ++nChecked;
    if (pLinked != (const void*)GetProcAddress(hDll, lpszName)) {
        printf("%s: the import library reaches another entry\n", lpszName);
        ++nFaults;
    }
}
#define CHECK_ENTRY(name) CheckEntry(#name, (const void*)(name))

int main(void) {
    hDll = GetModuleHandleA("VARNELOX.DLL");
    if (hDll == NULL) {
        printf("VARNELOX.DLL is not loaded\n");
        return 1;
    }
    CHECK_ENTRY(WEP);
    CHECK_ENTRY(HOTKEYSEQUAL);
    CHECK_ENTRY(DEFAULTSELDRINHOTKEYSET);
    CHECK_ENTRY(HKFIELDKILLFOCUS);
    CHECK_ENTRY(HOTKEYTOSTRING);
    CHECK_ENTRY(EMPTYSELDRINHOTKEYSET);
    CHECK_ENTRY(READHOTKEYFROMDLG);
    CHECK_ENTRY(SELDRINHOTKEYSETSEQUAL);
    CHECK_ENTRY(KEYNAMEINDEXTOVIRTUALKEY);
    CHECK_ENTRY(VIRTUALKEYTOKEYNAMEINDEX);
    CHECK_ENTRY(LOOKUPKEYNAME);
    CHECK_ENTRY(STRINGTOHOTKEY);
    CHECK_ENTRY(SENDHOTKEYTODLG);
    CHECK_ENTRY(EMPTYHOTKEYSET);
    CHECK_ENTRY(READHOTKEYSET);
    CHECK_ENTRY(HOTKEYSETSEQUAL);
    CHECK_ENTRY(WRITEHOTKEYSET);
    CHECK_ENTRY(DEFAULTHOTKEYSET);
    CHECK_ENTRY(READSELDRINHOTKEYSET);
    CHECK_ENTRY(WRITESELDRINHOTKEYSET);

    const HOTKEY hotkey = {0, HKMOD_CTRL | HKMOD_ALT};
    char szText[HOTKEYTEXT_BUFSIZE];
    HOTKEYTOSTRING(&hotkey, HKNAMES_SETTINGS, szText);
    if (strcmp(szText, "CTRL+ALT+left_arrow") != 0) {
        printf("HOTKEYTOSTRING gave \"%s\"\n", szText);
        ++nFaults;
    }
    const HOTKEY back = STRINGTOHOTKEY(szText, HKNAMES_SETTINGS);
    if (!HOTKEYSEQUAL(&hotkey, &back)) {
        printf("STRINGTOHOTKEY gave %d/%d\n", back.nKeyIndex, back.wModifiers);
        ++nFaults;
    }
    if (nFaults == 0) printf("import library: %d exports, calls work\n", nChecked);
    return nFaults == 0 ? 0 : 1;
}
