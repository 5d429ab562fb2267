// The library's module-wide data: one copy for every client program in the
// process, set up at load and living until unload. The names are those the
// rest of the library knows them by.
#ifndef VARNELOX_MODULE_MODULE_DATA_H
#define VARNELOX_MODULE_MODULE_DATA_H

#include <cstdint>

#include "platform/platform.h"
#include "varnelox.h"

namespace varnelox {

// Rows of the key table that have a display name.
constexpr int kKeyDisplayNameCount = 12;

// Which read of a settings file a kept result came from: the file's revision
// (0: none known) and the service table it was read through. A read of the
// same revision through the same table gives the same again.
struct ReadMark {
    uint64_t nRevision;
    const platform::Services* pServices;

    bool Matches(uint64_t nNow, const platform::Services& api) const {
        return nNow != 0 && nNow == nRevision && pServices == &api;
    }
};

struct ModuleData {
    // Result of the name accessors; valid until the next accessor call.
    char szNameResult[KEYNAME_BUFSIZE];
    // Display names of the modifiers and of the twelve keys that have one.
    char szDisplayAlt[KEYNAME_BUFSIZE];
    char szDisplayCtrl[KEYNAME_BUFSIZE];
    char szDisplayShift[KEYNAME_BUFSIZE];
    char aszKeyDisplayNames[kKeyDisplayNameCount][KEYNAME_BUFSIZE];

    // Display-name state.
    platform::ModuleHandle ModuleInstance;
    platform::ModuleHandle ResourceModule;
    int16_t ResourceModuleLoaded;
    char LoadedResourceDir[platform::kPathBufferSize];
    // 1 once a refresh has loaded the display names: until then no setting,
    // not even an empty one, counts as already loaded.
    int16_t DisplayNamesLoaded;
    char WinIniPath[platform::kPathBufferSize];
    // Path of GORVANE.INI beside WinIniPath, formed with it.
    char SuiteIniPath[platform::kPathBufferSize];
    // The suite settings' revision at the last refresh (0: none known) and
    // LoadedResourceDir as that refresh left it: while both hold, the
    // settings would give the same setting and its names are loaded.
    uint64_t SuiteIniRevision;
    char RefreshedResourceDir[platform::kPathBufferSize];

    // The last read of each hotkey set: which read it was, and what it gave.
    ReadMark PanZoomReadMark;
    HOTKEYSET PanZoomRead;
    ReadMark ModeSwitchReadMark;
    int16_t ModeSwitchReadCount;  // entries that lines filled, from the first
    SELDRINHOTKEY ModeSwitchRead[SELDRINHOTKEYSET_COUNT];
};

// The one copy. Reached only by the subsystems' own code, under the module
// lock that every export takes.
extern ModuleData g_ModuleData;

// Puts every module-wide value back to its state at load (empty buffers, no
// resource module, nothing recorded).
void ResetModuleData();

}  // namespace varnelox

#endif  // VARNELOX_MODULE_MODULE_DATA_H
