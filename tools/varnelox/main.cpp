// varnelox: see the suite's hotkeys and the library's key names.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "varnelox.h"

namespace {

constexpr int kExitDone = 0;
constexpr int kExitUsage = 2;

std::string HotkeyText(HOTKEY hotkey, int16_t nDisplay) {
    char szBuffer[80];
    return HOTKEYTOSTRING(&hotkey, nDisplay, szBuffer);
}

int RunText(const std::string& text, bool bDisplay) {
    std::string writable = text;
    const HOTKEY hotkey = STRINGTOHOTKEY(writable.data(), bDisplay ? HKNAMES_DISPLAY : 0);
    std::printf("key index:      %d\n", hotkey.nKeyIndex);
    std::printf("modifiers:      0x%04x\n", hotkey.wModifiers);
    std::printf("settings names: %s\n", HotkeyText(hotkey, HKNAMES_SETTINGS).c_str());
    std::printf("display names:  %s\n", HotkeyText(hotkey, HKNAMES_DISPLAY).c_str());
    return kExitDone;
}

int RunKeys() {
    std::printf("%-5s  %-12s  %-6s  %s\n", "index", "settings", "vkey", "display");
    for (int16_t i = 0; i < KEYNAME_COUNT; ++i) {
        const HOTKEY hotkey{i, 0};
        std::printf("%5d  %-12s  0x%02x    %s\n", i,
                    ("\"" + HotkeyText(hotkey, HKNAMES_SETTINGS) + "\"").c_str(),
                    static_cast<unsigned>(KEYNAMEINDEXTOVIRTUALKEY(i)),
                    HotkeyText(hotkey, HKNAMES_DISPLAY).c_str());
    }
    return kExitDone;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"varnelox: the display-utility suite's hotkeys"};
    app.require_subcommand(0, 1);

    std::string text;
    bool bDisplay = false;
    CLI::App* textCommand = app.add_subcommand("text", "Read TEXT as a hotkey and show both namings");
    textCommand->add_flag("--display", bDisplay, "Read TEXT in display names (default: settings-file names)");
    textCommand->add_option("TEXT", text, "Hotkey text, e.g. \"CTRL+ALT+left_arrow\"")->required();

    CLI::App* keysCommand = app.add_subcommand("keys", "List the key table");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int code = app.exit(error);
        return code == 0 ? kExitDone : kExitUsage;
    }
    if (*textCommand) return RunText(text, bDisplay);
    if (*keysCommand) return RunKeys();
    return RunKeys();
}
