// A hotkey text taken apart as the library reads it, token by token, so that
// the command can say what the library passes over without a word: names
// that name nothing, keys that a later key replaces, modifiers left without a
// key, and abbreviations it expanded.
#include <algorithm>

#include "tools/varnelox/library_access.h"
#include "tools/varnelox/text_helpers.h"
#include "tools/varnelox/typed_hotkey.h"

namespace varnelox::cli {

namespace {

constexpr char kSeparator = '+';
constexpr std::size_t kSuggestionCount = 3;

struct ModifierName {
    std::string name;
    uint16_t wBit;
};

// The modifier names in the order the library tries them.
std::vector<ModifierName> ModifierCandidates(const Exports& lib, int16_t nNaming) {
    if (nNaming == HKNAMES_SETTINGS)
        return {{"CNTRL", HKMOD_CTRL},
                {"CTRL", HKMOD_CTRL},
                {"ALT", HKMOD_ALT},
                {"SHIFT", HKMOD_SHIFT}};
    const DisplayNames names = CurrentDisplayNames(lib);
    // names.modifiers holds ALT, CTRL, SHIFT; CTRL is tried first.
    return {{names.modifiers[1], HKMOD_CTRL},
            {names.modifiers[0], HKMOD_ALT},
            {names.modifiers[2], HKMOD_SHIFT}};
}

// The modifier a token names, as the library matches it: the token (blanks
// already turned into "_") is the beginning of a candidate name.
const ModifierName* ModifierOfToken(const std::vector<ModifierName>& candidates,
                                    const std::string& token) {
    for (const ModifierName& candidate : candidates)
        if (StartsFolded(candidate.name, token)) return &candidate;
    return nullptr;
}

std::string BlanksAsUnderscores(std::string text) {
    for (char& c : text)
        if (c == ' ') c = '_';
    return text;
}

// The tokens of a text as STRINGTOHOTKEY cuts them: white space before a
// token is skipped, white space after it belongs to it, and an empty token
// lies between two "+" (or before a leading one).
std::vector<std::string> Tokens(const std::string& text) {
    std::vector<std::string> tokens;
    std::size_t pos = 0;
    while (true) {
        while (pos < text.size() && IsTextSpace(text[pos])) ++pos;
        if (pos >= text.size()) break;
        const std::size_t end = std::min(text.find(kSeparator, pos), text.size());
        tokens.push_back(text.substr(pos, end - pos));
        if (end >= text.size()) break;
        pos = end + 1;
    }
    return tokens;
}

std::string ModifierShown(const Exports& lib, uint16_t wBit, int16_t nNaming) {
    // A modifier alone is written as its name and "+".
    std::string text = nNaming == HKNAMES_SETTINGS
                           ? HotkeyText(lib, HOTKEY{HKKEY_NONE, wBit}, HKNAMES_SETTINGS)
                           : FieldText(lib, HOTKEY{HKKEY_NONE, wBit});
    if (!text.empty() && text.back() == kSeparator) text.pop_back();
    return text;
}

std::string KeyShown(const Exports& lib, int16_t nKey, int16_t nNaming) {
    const HOTKEY key{nKey, 0};
    if (nNaming == HKNAMES_SETTINGS) return std::string(Trimmed(HotkeyText(lib, key, nNaming)));
    return FieldText(lib, key);
}

}  // namespace

HotkeyJudgement JudgeHotkeyText(const Exports& lib, const std::string& text, int16_t nNaming) {
    HotkeyJudgement judgement;
    judgement.nNaming = nNaming;
    // STRINGTOHOTKEY brings the display names up to date before the lookups below.
    std::string writable = text;
    judgement.hotkey = lib.STRINGTOHOTKEY(writable.data(), nNaming);
    const std::vector<ModifierName> modifiers = ModifierCandidates(lib, nNaming);
    for (const std::string& token : Tokens(text)) {
        TokenReading reading;
        reading.token = token;
        std::string lookedUp = token;
        const int16_t nKey = lib.LOOKUPKEYNAME(lookedUp.data(), nNaming);
        if (token.empty()) {
            reading.kind = TokenReading::Kind::kEmpty;
            reading.nKey = nKey;
            if (nKey != HKKEY_NONE) reading.shown = KeyShown(lib, nKey, nNaming);
        } else if (nKey != HKKEY_NONE) {
            reading.kind = TokenReading::Kind::kKey;
            reading.nKey = nKey;
            const std::string whole(Trimmed(HotkeyText(lib, HOTKEY{nKey, 0}, nNaming)));
            reading.bAbbreviated = !WholeNamesEqual(BlanksAsUnderscores(token), whole);
            reading.shown = KeyShown(lib, nKey, nNaming);
        } else if (const ModifierName* modifier =
                       ModifierOfToken(modifiers, BlanksAsUnderscores(token))) {
            reading.kind = TokenReading::Kind::kModifier;
            reading.wModifier = modifier->wBit;
            reading.bAbbreviated = token.size() != modifier->name.size();
            reading.shown = ModifierShown(lib, modifier->wBit, nNaming);
        }
        judgement.tokens.push_back(reading);
    }
    return judgement;
}

bool HotkeyJudgement::Clean() const {
    return Problems().empty();
}

std::vector<std::string> HotkeyJudgement::Problems() const {
    std::vector<std::string> problems;
    std::vector<std::string> keys;
    bool bModifier = false;
    for (const TokenReading& reading : tokens) {
        switch (reading.kind) {
            case TokenReading::Kind::kNothing: {
                std::string problem =
                    Quoted(Trimmed(reading.token)) + " is no key or modifier name";
                const std::string_view trimmed = Trimmed(reading.token);
                if (trimmed.size() != reading.token.size())
                    problem += " (a blank before \"+\" makes a name unreadable)";
                else if (reading.token.find(';') != std::string::npos)
                    problem += " (\";\" starts a comment only at the start of a line)";
                else if (const auto closest = ClosestKeyNames(reading.token, kSuggestionCount);
                         !closest.empty())
                    problem += " (closest: " + JoinQuoted(closest) + ")";
                problems.push_back(problem);
                break;
            }
            case TokenReading::Kind::kEmpty:
                problems.push_back("an empty name between two \"+\" reads as the key " +
                                   Quoted(reading.shown));
                [[fallthrough]];
            case TokenReading::Kind::kKey:
                keys.push_back(Quoted(reading.token));
                break;
            case TokenReading::Kind::kModifier:
                bModifier = true;
                break;
        }
    }
    if (keys.size() > 1)
        problems.push_back("names " + std::to_string(keys.size()) + " keys (" + JoinList(keys) +
                           "); only the last counts");
    if (hotkey.nKeyIndex == HKKEY_NONE && bModifier)
        problems.push_back("its modifiers count only with a key");
    return problems;
}

std::vector<std::string> HotkeyJudgement::Expansions() const {
    std::vector<std::string> expansions;
    for (const TokenReading& reading : tokens)
        if (reading.bAbbreviated)
            expansions.push_back(Quoted(Trimmed(reading.token)) + " read as " +
                                 Quoted(reading.shown));
    return expansions;
}

bool HotkeyJudgement::NamesAnything() const {
    return !tokens.empty();
}

std::vector<std::string> ClosestKeyNames(const std::string& token, std::size_t nCount) {
    const Exports& lib = LinkedLibrary();
    const std::string typed = Comparable(token);
    struct Candidate {
        std::size_t nDistance;
        std::string shown;
    };
    std::vector<Candidate> candidates;
    for (int16_t i = 0; i < KEYNAME_COUNT; ++i) {
        const HOTKEY key{i, 0};
        const std::string shown = FieldText(lib, key);
        if (shown.empty()) continue;
        // The settings-file name is a fair guess too: "left_arrow" means "Left".
        const std::size_t nDistance =
            std::min(EditDistance(typed, Comparable(shown)),
                     EditDistance(typed, Comparable(HotkeyText(lib, key, HKNAMES_SETTINGS))));
        candidates.push_back({nDistance, shown});
    }
    std::stable_sort(
        candidates.begin(), candidates.end(),
        [](const Candidate& a, const Candidate& b) { return a.nDistance < b.nDistance; });
    std::vector<std::string> closest;
    for (const Candidate& candidate : candidates) {
        if (closest.size() == nCount) break;
        closest.push_back(candidate.shown);
    }
    return closest;
}

}  // namespace varnelox::cli
