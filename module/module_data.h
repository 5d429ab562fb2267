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

    // The last read of each hotkey set: the revision of its settings file
    // that it read (0: none known), the service table it read through, and
    // what it gave. A read of the same revision through the same table gives
    // the same again.
    uint64_t PanZoomReadRevision;
    const platform::Services* PanZoomReadServices;
    HOTKEYSET PanZoomRead;
    uint64_t ModeSwitchReadRevision;
    const platform::Services* ModeSwitchReadServices;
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
