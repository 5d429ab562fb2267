// Small text helpers of the command: the library's white space, case
// folding and field form, nearness of names, and lists for messages.
#include "tools/varnelox/text_helpers.h"

#include <algorithm>

#include "module/text.h"
#include "tools/varnelox/problems.h"

namespace varnelox::cli {

namespace {
// Longer texts are cut in messages: a pasted file should not fill the screen.
constexpr std::size_t kQuotedLimit = 60;
}  // namespace

// The library's own text services, so that the command folds and trims
// exactly as the library does.
bool IsTextSpace(char c) {
    return text::IsWhiteSpace(c);
}

char FoldAscii(char c) {
    return text::FoldAscii(c);
}

bool EqualFolded(std::string_view first, std::string_view second) {
    return text::EqualsFolded(first, second);
}

bool StartsFolded(std::string_view name, std::string_view prefix) {
    return text::StartsWithFolded(name, prefix);
}

bool WholeNamesEqual(std::string_view first, std::string_view second) {
    return text::EqualsFoldedWindows1252(first, second);
}

std::string FieldForm(std::string name) {
    std::replace(name.begin(), name.end(), '_', ' ');
    text::CapitaliseWords(name.data());
    return name;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsTextSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsTextSpace(text.back())) text.remove_suffix(1);
    return text;
}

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

// The opening quote is a character, not a string: gcc 12 at -O3 warns
// falsely (-Wrestrict) about a string literal put before a temporary string.
std::string Quoted(std::string_view text) {
    if (text.size() <= kQuotedLimit) return '"' + std::string(text) + '"';
    return '"' + std::string(text.substr(0, kQuotedLimit)) + "...\" (" +
           std::to_string(text.size()) + " characters)";
}

std::string JoinList(const std::vector<std::string>& items, std::string_view separator) {
    std::string out;
    for (const std::string& item : items) {
        if (!out.empty()) out += separator;
        out += item;
    }
    return out;
}

std::string ProblemText(const std::vector<Problem>& problems) {
    std::vector<std::string> messages;
    for (const Problem& problem : problems) messages.push_back(problem.message);
    return JoinList(messages, "; ");
}

std::string JoinQuoted(const std::vector<std::string>& items) {
    std::vector<std::string> quoted;
    for (const std::string& item : items) quoted.push_back(Quoted(item));
    return JoinList(quoted);
}

}  // namespace varnelox::cli
