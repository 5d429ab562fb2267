// Exit codes and messages of the varnelox command: errors, warnings and
// notes on stderr, text and JSON on stdout.
#ifndef VARNELOX_TOOLS_VARNELOX_MESSAGES_H
#define VARNELOX_TOOLS_VARNELOX_MESSAGES_H

#include <string>

namespace varnelox::cli {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;  // refused, or a write or check failed
constexpr int kExitUsage = 2;

// The help texts on the settings files and on the exit codes.
constexpr const char* kSettingsHelp =
    "Settings files, in the settings directory ($VARNELOX_WINDOWS_DIR, else\n"
    "$XDG_CONFIG_HOME/gorvane, else ~/.config/gorvane):\n"
    "  GORVANE.INI   [Languages] Current=LANGUAGE names the suite's language, and\n"
    "                [LANGUAGE] ResourceDir=DIR the directory of its module VARNELO_.DLL,\n"
    "                relative to the library's directory (\".\": the built-in English names)\n"
    "  BRIMOLAX.INI  [Keys] PanLeft, PanRight, PanUp, PanDown, ZoomIn, ZoomOut: the six\n"
    "                pan-and-zoom hotkeys, in settings-file names (CTRL+ALT+left_arrow)\n"
    "  SELDRIN.INI   [AssignableKeys] HOTKEY=W1xH1,W2xH2,MODE: up to four mode-switch\n"
    "                hotkeys, each with two width-by-height sizes and the mode number\n"
    "                that the mode-switch tool is given with it";
constexpr const char* kExitCodeHelp =
    "Exit codes: 0 done; 1 refused or failed (a hotkey the suite's fields refuse, a\n"
    "conflict, stored lines a write would lose, a failed check, write or output);\n"
    "2 usage (an unknown command or option, a missing argument, a role, sizes or\n"
    "format that does not parse).";

// "varnelox: error: ..." on stderr; returns kExitFailed.
int Fail(const std::string& message);
// The same message for a wrong argument; returns kExitUsage.
int UsageError(const std::string& message);
// "varnelox: warning: ..." on stderr.
void Warn(const std::string& message);
// "varnelox: note: ..." on stderr, unless -q was given.
void Note(const std::string& message);
// -q: no notes, and no report of what was done.
void SetQuiet(bool bQuiet);
// Text of the library on stdout, as Print, unless -q was given: the report
// of what a command did.
void Say(const std::string& text);
// Text of the library (Windows-1252) on stdout, in the terminal's encoding.
void Print(const std::string& text);
// printf into a string.
std::string Format(const char* lpszFormat, ...) __attribute__((format(printf, 1, 2)));
// UTF-8 text (JSON) on stdout, unchanged.
void PrintUtf8(const std::string& text);

}  // namespace varnelox::cli

#endif  // VARNELOX_TOOLS_VARNELOX_MESSAGES_H
