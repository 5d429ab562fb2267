// Hotkey text judged as the suite's edit fields judge it: a stored text read
// as the library reads it, and a text typed by the user read by the
// command's stricter rules.
#ifndef VARNELOX_TOOLS_VARNELOX_TYPED_HOTKEY_H
#define VARNELOX_TOOLS_VARNELOX_TYPED_HOTKEY_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/varnelox/library_access.h"
#include "tools/varnelox/problems.h"
#include "varnelox.h"

namespace CLI {
class App;
}

namespace varnelox::cli {

// One token of a hotkey text and what the library makes of it.
struct TokenReading {
    enum class Kind { kNothing, kEmpty, kKey, kModifier };
    std::string token;  // as cut from the text, white space after it included
    Kind kind = Kind::kNothing;
    int16_t nKey = HKKEY_NONE;
    uint16_t wModifier = 0;
    bool bAbbreviated = false;           // found by its beginning
    std::string shown;                   // the key or modifier in the naming read
    std::vector<std::string> alsoBegun;  // other keys whose names the token begins
};

// A hotkey text read in one naming, with what the library passed over.
struct HotkeyJudgement {
    int16_t nNaming = HKNAMES_DISPLAY;
    HOTKEY hotkey{HKKEY_NONE, 0};  // what STRINGTOHOTKEY gives
    std::vector<TokenReading> tokens;
    // What is lost: names that name nothing, keys replaced by a later one,
    // modifiers without a key. Empty when the text reads whole.
    std::vector<Problem> Problems() const;
    bool Clean() const;
    // "\"pa\" read as \"Page Up\"" for each abbreviation.
    std::vector<Problem> Expansions() const;
    // Abbreviations that begin the names of several keys.
    std::vector<Problem> Ambiguities() const;
    // False for a text of white space only.
    bool NamesAnything() const;
};
HotkeyJudgement JudgeHotkeyText(const Exports& lib, const std::string& text, int16_t nNaming);

// The most a hotkey field reads.
constexpr std::size_t kFieldTextLimit = 99;

// What a typed hotkey may be beyond what the suite's fields accept.
struct TypedHotkeyRules {
    bool bAllowNoCtrlAlt = false;
    bool bAllowUndefined = false;
};

// A hotkey as the user typed it, read by the command's rules: white space
// at the ends and around "+" does not count; the text is read in display
// names, and failing that in settings-file names; it must name one key
// whole, by a name or a beginning that only that key's name has, with CTRL
// or ALT (unless allowed), not the key without a key code (unless allowed)
// and not the system's Ctrl+Alt+Delete.
struct TypedHotkey {
    std::string text;  // in Windows-1252, white space around "+" gone
    HOTKEY hotkey{HKKEY_NONE, 0};
    bool bAccepted = false;
    std::string reading;            // what the text reads as, for the refusal
    std::vector<Problem> problems;  // why it is refused
    std::vector<Problem> notes;     // what was read in full, or in settings-file names
    std::string Refusal() const;    // one message for all of problems
};
// typed is in the terminal's encoding.
TypedHotkey JudgeTypedHotkey(const std::string& typed, const TypedHotkeyRules& rules);

// The same, printing the refusal or the notes; nullopt when refused. An
// empty text is {HKKEY_NONE, 0}.
std::optional<HOTKEY> ReadTypedHotkey(const std::string& typed, const TypedHotkeyRules& rules);

// Gives a command that reads a typed hotkey --allow-no-ctrl-alt and
// --allow-undefined.
void AddTypedHotkeyFlags(CLI::App* command, TypedHotkeyRules& rules);

// Up to nCount key names (in the field's form) nearest to a token.
std::vector<std::string> ClosestKeyNames(const std::string& token, std::size_t nCount);

}  // namespace varnelox::cli

#endif  // VARNELOX_TOOLS_VARNELOX_TYPED_HOTKEY_H
