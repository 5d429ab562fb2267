// Hotkey text typed by a user, judged as the suite's edit fields judge it,
// with a message that helps when it is refused.
#include <algorithm>

#include "tools/varnelox/cli.h"

namespace varnelox::cli {

namespace {

constexpr std::size_t kSuggestionCount = 3;

bool IsWhiteSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Lower case, "_" as a blank, surrounding white space gone: how two names
// are compared for nearness.
std::string Comparable(std::string_view text) {
    std::string out;
    for (const char c : Trimmed(text)) out += c == '_' ? ' ' : FoldAscii(c);
    return out;
}

std::size_t EditDistance(const std::string& first, const std::string& second) {
    std::vector<std::size_t> row(second.size() + 1);
    for (std::size_t j = 0; j <= second.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= first.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= second.size(); ++j) {
            const std::size_t above = row[j];
            const std::size_t substitution = diagonal + (first[i - 1] == second[j - 1] ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, substitution});
            diagonal = above;
        }
    }
    return row[second.size()];
}

std::vector<std::string> SplitTokens(const std::string& text) {
    std::vector<std::string> tokens;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('+', start);
        if (end == std::string::npos) end = text.size();
        tokens.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return tokens;
}

// Whether the token, typed alone, names a key or abbreviates a modifier's
// display name, as the library reads tokens.
bool TokenNamesSomething(const std::string& token, const DisplayNames& names) {
    std::string writable = token;
    if (LinkedLibrary().LOOKUPKEYNAME(writable.data(), HKNAMES_DISPLAY) != HKKEY_NONE) return true;
    const std::string typed = Comparable(token);
    for (const std::string& modifier : names.modifiers) {
        const std::string name = Comparable(modifier);
        if (!typed.empty() && name.compare(0, typed.size(), typed) == 0) return true;
    }
    return false;
}

std::string JoinQuoted(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) out += (out.empty() ? "" : ", ") + Quoted(name);
    return out;
}

int RefuseNoKey(const std::string& text) {
    const DisplayNames names = CurrentDisplayNames(LinkedLibrary());
    std::vector<std::string> unknown;
    for (const std::string& token : SplitTokens(text)) {
        if (Comparable(token).empty()) continue;
        if (!TokenNamesSomething(token, names)) unknown.push_back(token);
    }
    if (unknown.empty())
        return Fail(Quoted(text) + " names no key, only modifiers; add a key, e.g. " +
                    Quoted(text + "+Home"));
    std::string message = Quoted(text) + " names no key:";
    for (const std::string& token : unknown) {
        message += ' ' + Quoted(std::string(Trimmed(token))) + " is no key name";
        const auto closest = ClosestKeyNames(token, kSuggestionCount);
        if (!closest.empty()) message += " (closest: " + JoinQuoted(closest) + ")";
        message += ";";
    }
    message.pop_back();
    return Fail(message);
}

}  // namespace

std::vector<std::string> ClosestKeyNames(const std::string& token, std::size_t nCount) {
    const Exports& lib = LinkedLibrary();
    const std::string typed = Comparable(token);
    struct Candidate {
        std::size_t nDistance;
        int nOrder;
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
        candidates.push_back({nDistance, i, shown});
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

std::optional<HOTKEY> ReadTypedHotkey(const std::string& text, bool bAllowNoCtrlAlt) {
    const FieldReading reading = ReadFieldText(LinkedLibrary(), text);
    switch (reading.nStatus) {
        case HKFIELD_NOKEY:
            RefuseNoKey(text);
            return std::nullopt;
        case HKFIELD_NOCTRLALT:
            if (bAllowNoCtrlAlt) break;
            Fail(Quoted(text) + " reads as " + Quoted(FieldText(LinkedLibrary(), reading.hotkey)) +
                 ", without CTRL or ALT, which the suite's hotkey fields refuse" +
                 (text.find(" +") != std::string::npos
                      ? " (a blank before \"+\" makes a modifier name unreadable)"
                      : "") +
                 "; give --allow-no-ctrl-alt to use it anyway");
            return std::nullopt;
        default:
            break;
    }
    // The library never shows the system's Ctrl+Alt+Delete: its field text is
    // empty, so a dialog would show and then store no hotkey.
    if (reading.hotkey.nKeyIndex != HKKEY_NONE &&
        FieldText(LinkedLibrary(), reading.hotkey).empty()) {
        Fail(Quoted(text) +
             " is the system's Ctrl+Alt+Delete, which the suite's fields never show");
        return std::nullopt;
    }
    return reading.hotkey;
}

}  // namespace varnelox::cli
