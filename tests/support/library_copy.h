// A private copy of libvarnelox.so in a directory of its own, opened with
// dlopen as a client program opens it: every copy has its own module data,
// and language modules are placed beside it.
#ifndef VARNELOX_TESTS_SUPPORT_LIBRARY_COPY_H
#define VARNELOX_TESTS_SUPPORT_LIBRARY_COPY_H

#include <filesystem>
#include <string>

#include "varnelox.h"

namespace varnelox::testing {

// The exports, reached with dlsym by name.
struct Exports {
    int16_t(VARNELOXAPI* WEP)(int16_t);
    int16_t(VARNELOXAPI* HOTKEYSEQUAL)(const HOTKEY*, const HOTKEY*);
    void(VARNELOXAPI* DEFAULTSELDRINHOTKEYSET)(SELDRINHOTKEYSET*);
    void(VARNELOXAPI* HKFIELDKILLFOCUS)(HWND, int16_t);
    char*(VARNELOXAPI* HOTKEYTOSTRING)(const HOTKEY*, int16_t, char*);
    void(VARNELOXAPI* EMPTYSELDRINHOTKEYSET)(SELDRINHOTKEYSET*);
    int16_t(VARNELOXAPI* READHOTKEYFROMDLG)(HWND, int16_t, HOTKEY*);
    int16_t(VARNELOXAPI* SELDRINHOTKEYSETSEQUAL)(const SELDRINHOTKEYSET*, const SELDRINHOTKEYSET*);
    int16_t(VARNELOXAPI* KEYNAMEINDEXTOVIRTUALKEY)(int16_t);
    int16_t(VARNELOXAPI* VIRTUALKEYTOKEYNAMEINDEX)(uint16_t);
    int16_t(VARNELOXAPI* LOOKUPKEYNAME)(char*, int16_t);
    HOTKEY(VARNELOXAPI* STRINGTOHOTKEY)(char*, int16_t);
    void(VARNELOXAPI* SENDHOTKEYTODLG)(HWND, int16_t, const HOTKEY*);
    void(VARNELOXAPI* EMPTYHOTKEYSET)(HOTKEYSET*);
    void(VARNELOXAPI* READHOTKEYSET)(HOTKEYSET*);
    int16_t(VARNELOXAPI* HOTKEYSETSEQUAL)(const HOTKEYSET*, const HOTKEYSET*);
    int16_t(VARNELOXAPI* WRITEHOTKEYSET)(const HOTKEYSET*);
    void(VARNELOXAPI* DEFAULTHOTKEYSET)(HOTKEYSET*);
    int16_t(VARNELOXAPI* READSELDRINHOTKEYSET)(SELDRINHOTKEYSET*);
    int16_t(VARNELOXAPI* WRITESELDRINHOTKEYSET)(const SELDRINHOTKEYSET*);
    void (*VarneloxSetDialogItems)(const VARNELOXDIALOGITEMS*);
    VARNELOXPROC (*VarneloxGetProcAddress)(const char*);
    int (*VarneloxSettingsWatchFd)(void);
    uint32_t (*VarneloxSettingsChanges)(void);
    int (*VarneloxHotkeyToKeysym)(const HOTKEY*, unsigned long*, unsigned*);
    int (*VarneloxKeysymToHotkey)(unsigned long, unsigned, HOTKEY*);
    int (*VarneloxFormatHotkey)(const HOTKEY*, int, char*, int);
    int (*VarneloxParseHotkey)(const char*, int, HOTKEY*);
    int16_t (*VarneloxWriteLanguageSetting)(const char*, const char*);
    int16_t (*VarneloxGetSettingsValue)(const char*, const char*, const char*, char*, int16_t);
    int (*VarneloxSettingsError)(void);
};

class LibraryCopy {
  public:
    // Copies the built library (VARNELOX_LIBRARY_PATH) into dir and opens it.
    explicit LibraryCopy(const std::filesystem::path& dir);
    ~LibraryCopy();
    LibraryCopy(const LibraryCopy&) = delete;
    LibraryCopy& operator=(const LibraryCopy&) = delete;

    const Exports& operator*() const { return m_exports; }
    const Exports* operator->() const { return &m_exports; }
    void* Symbol(const char* lpszName) const;
    const std::filesystem::path& Directory() const { return m_dir; }

  private:
    std::filesystem::path m_dir;
    void* m_handle = nullptr;
    Exports m_exports{};
};

// Path of the built shared library.
std::string BuiltLibraryPath();

// A pan-and-zoom set of six keys in a row from nFirstKey, each with CTRL+ALT:
// sets that differ from one another and from the defaults, for saves.
inline HOTKEYSET PanZoomSet(int16_t nFirstKey) {
    HOTKEYSET set{};
    for (int i = 0; i < HOTKEYSET_COUNT; ++i)
        set.ahk[i] = {static_cast<int16_t>(nFirstKey + i), HKMOD_CTRL | HKMOD_ALT};
    return set;
}

}  // namespace varnelox::testing

#endif
