// The two hotkey sets as the suite's programs have them: read through the
// library's exports, with the built-in defaults where nothing is stored.
#include "tools/varnelox/cli.h"

namespace varnelox::cli {

namespace {
constexpr std::size_t kValueLimit = 99;  // values are read into 100 bytes
}

PanZoomState ReadPanZoomState() {
    PanZoomState state;
    const SettingsFile file = SettingsFile::Open(kPanZoomIni);
    state.path = file.Path();
    HOTKEYSET stored{};
    READHOTKEYSET(&stored);
    DEFAULTHOTKEYSET(&state.defaults);
    for (std::size_t i = 0; i < HOTKEYSET_COUNT; ++i) {
        state.stored[i] = file.Value(kPanZoomSection, kPanZoomRoles[i], kValueLimit);
        state.set.ahk[i] = state.stored[i] ? stored.ahk[i] : state.defaults.ahk[i];
    }
    return state;
}

ModeSwitchState ReadModeSwitchState() {
    ModeSwitchState state;
    const SettingsFile file = SettingsFile::Open(kModeSwitchIni);
    state.path = file.Path();
    state.storedKeys = file.KeyNames(kModeSwitchSection);
    state.bSet = !state.storedKeys.empty();
    if (state.bSet)
        READSELDRINHOTKEYSET(&state.set);
    else
        DEFAULTSELDRINHOTKEYSET(&state.set);
    return state;
}

std::string ModeSwitchValue(const SELDRINHOTKEY& entry) {
    return std::to_string(entry.lWidth1) + "x" + std::to_string(entry.lHeight1) + "," +
           std::to_string(entry.lWidth2) + "x" + std::to_string(entry.lHeight2) + "," +
           std::to_string(entry.lMode);
}

}  // namespace varnelox::cli
