// A hotkey text taken apart as the library reads it, token by token, so that
// the command can say what the library passes over without a word: names
// that name nothing, keys that a later key replaces, modifiers left without a
// key, and abbreviations it expanded. The text is cut into tokens by the
// library's own walk (hotkeys/hotkey_tokens.h).
#include <algorithm>
#include <iterator>

#include "hotkeys/hotkey_tokens.h"
#include "hotkeys/key_table.h"
#include "tools/varnelox/library_access.h"
#include "tools/varnelox/text_helpers.h"
#include "tools/varnelox/typed_hotkey.h"

namespace varnelox::cli {

namespace {

constexpr std::size_t kSuggestionCount = 3;

struct ModifierName {
    std::string name;
    uint16_t wBit;
};

// The modifier names in the order the library tries them.
std::vector<ModifierName> ModifierCandidates(const DisplayNames& names, int16_t nNaming) {
    // The settings names come from a fixed table, the others from the display names passed in, so
    // those must be current when this is called.
    std::vector<ModifierName> candidates;
    if (nNaming == HKNAMES_SETTINGS) {
        for (const ModifierNameRow& row : kSettingsModifierNames)
            candidates.push_back({row.lpszName, row.wBit});
        return candidates;
    }
    // names.modifiers holds ALT, CTRL, SHIFT; CTRL is tried first.
    return {{names.modifiers[1], HKMOD_CTRL},
            {names.modifiers[0], HKMOD_ALT},
            {names.modifiers[2], HKMOD_SHIFT}};
}

// The modifier a token names, as the library matches it: the token (blanks
// already turned into "_") is the beginning of a candidate name.
const ModifierName* ModifierOfToken(const std::vector<ModifierName>& candidates,
                                    const std::string& token) {
    // The first hit wins, so the order of the candidates decides when a token begins two names.
    // The pointer leads into the caller's vector and holds only while that vector is alive and
    // unchanged.
    for (const ModifierName& candidate : candidates)
        if (StartsFolded(candidate.name, token)) return &candidate;
    return nullptr;
}

std::string BlanksAsUnderscores(std::string text) {
    for (char& c : text)
        if (c == ' ') c = '_';
    return text;
}

// The tokens of a text as STRINGTOHOTKEY cuts them.
std::vector<std::string> Tokens(const std::string& text) {
    std::vector<std::string> tokens;
    // The walk needs a writable buffer, so it runs on a copy and the caller's text stays whole.
    // The callback only records each token; the "no key, no modifier" it answers with serves no
    // purpose here beyond satisfying the walk.
    std::string writable = text;
    ParseHotkeyTokens(writable.data(), [&](char* lpszToken) {
        tokens.emplace_back(lpszToken);
        return TokenMeaning{HKKEY_NONE, 0};
    });
    return tokens;
}

std::string ModifierShown(const Exports& lib, uint16_t wBit, int16_t nNaming) {
    // A modifier alone is written as its name and "+".
    std::string text = nNaming == HKNAMES_SETTINGS
                           ? HotkeyText(lib, HOTKEY{HKKEY_NONE, wBit}, HKNAMES_SETTINGS)
                           : FieldText(lib, HOTKEY{HKKEY_NONE, wBit});
    // The separator goes so that messages can quote the bare name: "CTRL+" becomes "CTRL".
    if (!text.empty() && text.back() == kNameSeparator) text.pop_back();
    return text;
}

std::string KeyShown(const Exports& lib, int16_t nKey, int16_t nNaming) {
    const HOTKEY key{nKey, 0};
    if (nNaming == HKNAMES_SETTINGS) return std::string(Trimmed(HotkeyText(lib, key, nNaming)));
    return FieldText(lib, key);
}

// The names the key lookup searches in a naming, in row order, up to the
// first empty one (where the library's search ends), without leading blanks.
std::vector<std::string> SearchedKeyNames(const Exports& lib, const DisplayNames& names,
                                          int16_t nNaming) {
    std::vector<std::string> searched;
    for (int16_t i = 0; i < KEYNAME_COUNT; ++i) {
        const std::string name = nNaming == HKNAMES_SETTINGS
                                     ? HotkeyText(lib, HOTKEY{i, 0}, HKNAMES_SETTINGS)
                                     : names.keys[static_cast<std::size_t>(i)];
        // Stopping here, not skipping, keeps each name's position equal to its key index.
        // JudgeHotkeyText turns positions back into key indexes and would name the wrong keys if a
        // row were left out.
        if (name.empty()) break;
        searched.emplace_back(Trimmed(name));
    }
    return searched;
}

}  // namespace

// The hotkey itself comes from one library call on the whole text; the tokens are then looked up
// one by one only to explain that result. Each token is tried as empty, then as a key, then as a
// modifier, so one that could be both key and modifier is recorded as a key.
HotkeyJudgement JudgeHotkeyText(const Exports& lib, const std::string& text, int16_t nNaming) {
    HotkeyJudgement judgement;
    judgement.nNaming = nNaming;
    // STRINGTOHOTKEY brings the display names up to date before the lookups below.
    std::string writable = text;
    judgement.hotkey = lib.STRINGTOHOTKEY(writable.data(), nNaming);
    const DisplayNames names = CurrentDisplayNames(lib);
    const std::vector<ModifierName> modifiers = ModifierCandidates(names, nNaming);
    const std::vector<std::string> searched = SearchedKeyNames(lib, names, nNaming);
    for (const std::string& token : Tokens(text)) {
        TokenReading reading;
        reading.token = token;
        // The lookup takes a writable buffer, so it gets a copy and reading.token keeps the
        // spelling that was typed.
        std::string lookedUp = token;
        const int16_t nKey = lib.LOOKUPKEYNAME(lookedUp.data(), nNaming);
        // Emptiness is tested before the key index because the lookup can find a key even for an
        // empty name. Such a token has to be reported as an empty name, not as a key somebody
        // typed.
        if (token.empty()) {
            reading.kind = TokenReading::Kind::kEmpty;
            reading.nKey = nKey;
            if (nKey != HKKEY_NONE) reading.shown = KeyShown(lib, nKey, nNaming);
        } else if (nKey != HKKEY_NONE) {
            reading.kind = TokenReading::Kind::kKey;
            reading.nKey = nKey;
            const std::string whole(Trimmed(HotkeyText(lib, HOTKEY{nKey, 0}, nNaming)));
            const std::string typed = BlanksAsUnderscores(token);
            reading.bAbbreviated = !WholeNamesEqual(typed, whole);
            reading.shown = KeyShown(lib, nKey, nNaming);
            // Collects the other keys whose names begin with the typed text. If rows 4 and 5 both
            // begin with it and the lookup chose 4, row 5 is added. A name typed in full skips the
            // loop, so "F1" is not called ambiguous merely because "F10" begins with it.
            for (std::size_t row = 0; row < searched.size() && reading.bAbbreviated; ++row)
                if (static_cast<int16_t>(row) != nKey && StartsFolded(searched[row], typed))
                    reading.alsoBegun.push_back(KeyShown(lib, static_cast<int16_t>(row), nNaming));
        } else if (const ModifierName* modifier =
                       ModifierOfToken(modifiers, BlanksAsUnderscores(token))) {
            reading.kind = TokenReading::Kind::kModifier;
            reading.wModifier = modifier->wBit;
            // The token is already known to begin the name, so comparing lengths is enough: "CTR"
            // has 3 characters against the 4 of "CTRL" and is an abbreviation.
            reading.bAbbreviated = token.size() != modifier->name.size();
            reading.shown = ModifierShown(lib, modifier->wBit, nNaming);
        }
        // A token that matched nothing is stored too, with the kind a new TokenReading starts
        // with, so the list keeps one reading per token in typed order.
        judgement.tokens.push_back(reading);
    }
    return judgement;
}

// Abbreviations and ambiguous names do not count against the text here; they are reported apart,
// by Expansions and Ambiguities.
bool HotkeyJudgement::Clean() const {
    return Problems().empty();
}

// Problems of single tokens come first, in typed order, followed by those of the hotkey as a
// whole, which need the keys and modifiers gathered in the loop.
std::vector<Problem> HotkeyJudgement::Problems() const {
    std::vector<Problem> problems;
    std::vector<std::string> keys;
    bool bModifier = false;
    for (const TokenReading& reading : tokens) {
        switch (reading.kind) {
            case TokenReading::Kind::kNothing: {
                const std::string_view trimmed = Trimmed(reading.token);
                std::string problem = Quoted(trimmed) + " is no key or modifier name";
                const char* lpszCode = code::kUnknownName;
                // An unknown name gets at most one hint. A blank comes first and also changes the
                // problem's code; a semicolon comes next, and similar key names are searched only
                // when neither explains the token.
                if (trimmed.size() != reading.token.size()) {
                    problem += " (a blank before \"+\" makes a name unreadable)";
                    lpszCode = code::kBlankInName;
                } else if (reading.token.find(';') != std::string::npos) {
                    problem += " (\";\" starts a comment only at the start of a line)";
                } else if (const auto closest = ClosestKeyNames(reading.token, kSuggestionCount);
                           !closest.empty()) {
                    problem += " (closest: " + JoinQuoted(closest) + ")";
                }
                problems.push_back({lpszCode, problem});
                break;
            }
            case TokenReading::Kind::kEmpty:
                problems.push_back(
                    {code::kEmptyName,
                     "an empty name between two \"+\" reads as the key " + Quoted(reading.shown)});
                // An empty name that reads as a key also takes part in the count of keys. Readings
                // of key, empty, key give one problem for the empty name and then another saying
                // that 3 keys are named.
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
        problems.push_back({code::kSeveralKeys, "names " + std::to_string(keys.size()) + " keys (" +
                                                    JoinList(keys) + "); only the last counts"});
    // Asks the hotkey the library returned, not the list of keys above. The modifier flag keeps
    // this message away from text that holds nothing but unknown names.
    if (hotkey.nKeyIndex == HKKEY_NONE && bModifier)
        problems.push_back({code::kNoKey, "its modifiers count only with a key"});
    return problems;
}

// Covers keys and modifiers alike, since both branches of JudgeHotkeyText set bAbbreviated.
std::vector<Problem> HotkeyJudgement::Expansions() const {
    std::vector<Problem> expansions;
    for (const TokenReading& reading : tokens)
        if (reading.bAbbreviated)
            expansions.push_back({code::kAbbreviation, Quoted(Trimmed(reading.token)) +
                                                           " read as " + Quoted(reading.shown)});
    return expansions;
}

std::vector<Problem> HotkeyJudgement::Ambiguities() const {
    std::vector<Problem> ambiguities;
    for (const TokenReading& reading : tokens) {
        if (reading.alsoBegun.empty()) continue;
        // The key the library chose leads the list, followed by the others in row order. Only key
        // readings fill alsoBegun, so modifiers do not turn up here.
        std::vector<std::string> candidates = {reading.shown};
        candidates.insert(candidates.end(), reading.alsoBegun.begin(), reading.alsoBegun.end());
        ambiguities.push_back({code::kAmbiguousName, Quoted(Trimmed(reading.token)) +
                                                         " begins the names of several keys (" +
                                                         JoinQuoted(candidates) +
                                                         "); type more of the one meant"});
    }
    return ambiguities;
}

// Tests for tokens, not for known names: a text whose single token is unknown still gives true.
bool HotkeyJudgement::NamesAnything() const {
    return !tokens.empty();
}

// Ranks the keys by edit distance to the token and returns the names of the nearest, at most
// nCount. There is no upper limit on the distance, so a token unlike any key still gets
// suggestions.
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
        // A key without a field text has nothing to show as a suggestion, even if its settings
        // name would match.
        if (shown.empty()) continue;
        // The settings-file name is a fair guess too: "left_arrow" means "Left".
        const std::size_t nDistance =
            std::min(EditDistance(typed, Comparable(shown)),
                     EditDistance(typed, Comparable(HotkeyText(lib, key, HKNAMES_SETTINGS))));
        candidates.push_back({nDistance, shown});
    }
    // A stable sort leaves equal distances in row order, so the suggestions do not vary: distances
    // 2, 1, 1 for rows 0, 1, 2 with nCount 2 give rows 1 and 2.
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
