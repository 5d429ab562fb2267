// Exit codes and messages of the varnelox command: errors, warnings and
// notes on stderr, text and JSON on stdout.
#ifndef VARNELOX_TOOLS_VARNELOX_MESSAGES_H
#define VARNELOX_TOOLS_VARNELOX_MESSAGES_H

#include <string>

namespace varnelox::cli {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;  // refused, or a write or check failed
constexpr int kExitUsage = 2;

// The help text on the exit codes.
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
