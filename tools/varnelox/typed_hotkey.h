// Hotkey text typed by the user, judged as the suite's edit fields judge it.
#ifndef VARNELOX_TOOLS_VARNELOX_TYPED_HOTKEY_H
#define VARNELOX_TOOLS_VARNELOX_TYPED_HOTKEY_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/varnelox/library_access.h"
#include "varnelox.h"

namespace varnelox::cli {

// One token of a hotkey text and what the library makes of it.
struct TokenReading {
    enum class Kind { kNothing, kEmpty, kKey, kModifier };
    std::string token;  // as cut from the text, white space after it included
    Kind kind = Kind::kNothing;
    int16_t nKey = HKKEY_NONE;
    uint16_t wModifier = 0;
    bool bAbbreviated = false;  // found by its beginning
    std::string shown;          // the key or modifier in the naming read
};

// A hotkey text read in one naming, with what the library passed over.
struct HotkeyJudgement {
    int16_t nNaming = HKNAMES_DISPLAY;
    HOTKEY hotkey{HKKEY_NONE, 0};  // what STRINGTOHOTKEY gives
    std::vector<TokenReading> tokens;
    // Sentences on what is lost: names that name nothing, keys replaced by a
    // later one, modifiers without a key. Empty when the text reads whole.
    std::vector<std::string> Problems() const;
    bool Clean() const;
    // "\"pa\" read as \"Page Up\"" for each abbreviation.
    std::vector<std::string> Expansions() const;
    // False for a text of white space only.
    bool NamesAnything() const;
};
HotkeyJudgement JudgeHotkeyText(const Exports& lib, const std::string& text, int16_t nNaming);

// The most a hotkey field reads.
constexpr std::size_t kFieldTextLimit = 99;

// Reads text as an edit field would, in display names, and failing that in
// settings-file names. Refusals (no key, names that name nothing, several
// keys, no CTRL/ALT unless allowed, the system's reserved Ctrl+Alt+Delete)
// print a message and give nullopt; abbreviations are noted.
std::optional<HOTKEY> ReadTypedHotkey(const std::string& text, bool bAllowNoCtrlAlt);

// Up to nCount key names (in the field's form) nearest to a token.
std::vector<std::string> ClosestKeyNames(const std::string& token, std::size_t nCount);

}  // namespace varnelox::cli

#endif  // VARNELOX_TOOLS_VARNELOX_TYPED_HOTKEY_H
