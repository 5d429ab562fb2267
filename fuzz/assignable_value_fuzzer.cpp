// The value text of a mode-switch hotkey line ("640x480,800x600,2").
//
// The input up to its first zero byte is a value text as a settings file
// gives it; after the zero, five 32-bit numbers (when there are enough
// bytes) are an entry to format.
//
// Checked against a small model of the reading rules written here with
// std::string: the six numbers, and that the parser changes the text only by
// putting zeros over delimiters. The formatted text of any entry fits in its
// 60 bytes and is exactly "%dx%d,%dx%d,%d"; an entry read from text, if no
// number of it is negative, formats to text that reads back as the entry.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "hotkey_sets/assignable_value.h"
#include "varnelox.h"

namespace varnelox::fuzzing {
namespace {

constexpr std::string_view kFieldDelimiters = ",";
constexpr std::string_view kPairDelimiters = "xX \t\n";
constexpr int32_t kModelDefaultMode = 2;
constexpr std::size_t kGuardBytes = 32;
constexpr char kGuardByte = '\x5A';

// The splitting rule: delimiters at the resume point are skipped, a piece
// runs to the next delimiter, and the resume point moves past it.
class ModelSplitter {
  public:
    explicit ModelSplitter(std::optional<std::string> text) : m_text(std::move(text)) {}
    std::optional<std::string> Next(std::string_view delimiters) {
        if (!m_text) return std::nullopt;
        const std::string& s = *m_text;
        while (m_pos < s.size() && delimiters.find(s[m_pos]) != std::string_view::npos) ++m_pos;
        if (m_pos >= s.size()) return std::nullopt;
        const std::size_t start = m_pos;
        while (m_pos < s.size() && delimiters.find(s[m_pos]) == std::string_view::npos) ++m_pos;
        std::string piece = s.substr(start, m_pos - start);
        if (m_pos < s.size()) ++m_pos;
        return piece;
    }

  private:
    std::optional<std::string> m_text;
    std::size_t m_pos = 0;
};

int32_t ModelDecimal(const std::optional<std::string>& text) {
    if (!text) return 0;
    uint32_t value = 0;
    for (char c : *text) {
        if (c < '0' || c > '9') break;
        value = value * 10u + static_cast<uint32_t>(c - '0');
    }
    return static_cast<int32_t>(value);
}

void ModelPair(const std::optional<std::string>& field, int32_t& first, int32_t& second) {
    ModelSplitter pieces(field);
    const std::optional<std::string> a = pieces.Next(kPairDelimiters);
    if (!a) return;
    first = ModelDecimal(a);
    const std::optional<std::string> b = pieces.Next(kPairDelimiters);
    if (b) second = ModelDecimal(b);
}

ASSIGNABLEVALUES ModelParse(const std::string& text) {
    ASSIGNABLEVALUES v{};
    ModelSplitter fields(text);
    const std::optional<std::string> f1 = fields.Next(kFieldDelimiters);
    const std::optional<std::string> f2 = f1 ? fields.Next(kFieldDelimiters) : std::nullopt;
    const std::optional<std::string> f3 = f2 ? fields.Next(kFieldDelimiters) : std::nullopt;
    ModelPair(f1, v.lWidth1, v.lHeight1);
    ModelPair(f2, v.lWidth2, v.lHeight2);
    v.lMode = f3 ? ModelDecimal(f3) : kModelDefaultMode;
    v.lModeCopy = v.lMode;
    if (v.lWidth1 == 0) v.lWidth1 = v.lWidth2;
    if (v.lWidth2 == 0) v.lWidth2 = v.lWidth1;
    if (v.lHeight1 == 0) v.lHeight1 = v.lHeight2;
    if (v.lHeight2 == 0) v.lHeight2 = v.lHeight1;
    return v;
}

bool SameValues(const ASSIGNABLEVALUES& a, const ASSIGNABLEVALUES& b) {
    return a.lWidth1 == b.lWidth1 && a.lHeight1 == b.lHeight1 && a.lMode == b.lMode &&
           a.lWidth2 == b.lWidth2 && a.lHeight2 == b.lHeight2 && a.lModeCopy == b.lModeCopy;
}

bool NoneNegative(const ASSIGNABLEVALUES& v) {
    return v.lWidth1 >= 0 && v.lHeight1 >= 0 && v.lMode >= 0 && v.lWidth2 >= 0 && v.lHeight2 >= 0 &&
           v.lModeCopy >= 0;
}

ASSIGNABLEVALUES Parse(const std::string& text) {
    std::vector<char> writable(text.begin(), text.end());
    writable.push_back('\0');
    const ASSIGNABLEVALUES values = ParseAssignableValue(writable.data());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (writable[i] == text[i]) continue;
        const bool bDelimiter =
            text[i] == ',' || kPairDelimiters.find(text[i]) != std::string_view::npos;
        Require(writable[i] == '\0' && bDelimiter, "parser changes only delimiters", text);
    }
    Require(writable[text.size()] == '\0', "parser keeps the text's end", text);
    return values;
}

std::string Format(const SELDRINHOTKEY& entry) {
    std::array<char, kAssignableValueBufferSize + kGuardBytes> buffer;
    buffer.fill(kGuardByte);
    Require(
        FormatAssignableValue(entry, buffer.data(), kAssignableValueBufferSize) == buffer.data(),
        "format returns its buffer");
    for (std::size_t i = kAssignableValueBufferSize; i < buffer.size(); ++i)
        Require(buffer[i] == kGuardByte, "format writes past its buffer");
    const std::string text(
        TerminatedText(buffer.data(), kAssignableValueBufferSize, "formatted value is terminated"));
    char expected[2 * kAssignableValueBufferSize];
    std::snprintf(expected, sizeof expected, "%ldx%ld,%ldx%ld,%ld", long{entry.lWidth1},
                  long{entry.lHeight1}, long{entry.lWidth2}, long{entry.lHeight2},
                  long{entry.lMode});
    Require(text == expected, "formatted value", text);
    return text;
}

SELDRINHOTKEY EntryOf(const ASSIGNABLEVALUES& v) {
    SELDRINHOTKEY entry{};
    entry.hk = HOTKEY{HKKEY_NONE, 0};
    entry.lWidth1 = v.lWidth1;
    entry.lHeight1 = v.lHeight1;
    entry.lMode = v.lMode;
    entry.lWidth2 = v.lWidth2;
    entry.lHeight2 = v.lHeight2;
    entry.lModeCopy = v.lModeCopy;
    return entry;
}

}  // namespace
}  // namespace varnelox::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace varnelox;
    using namespace varnelox::fuzzing;
    const char* pBytes = reinterpret_cast<const char*>(data);
    const std::size_t textLength = strnlen(pBytes, size);
    const std::string text(pBytes, textLength);

    const ASSIGNABLEVALUES parsed = Parse(text);
    Require(SameValues(parsed, ModelParse(text)), "value read as the rules say", text);
    const std::string formatted = Format(EntryOf(parsed));
    if (NoneNegative(parsed))
        Require(SameValues(Parse(formatted), parsed), "formatted value reads back", formatted);

    // Five numbers after the text's zero: an entry of any values.
    constexpr std::size_t kNumberBytes = 5 * sizeof(int32_t);
    if (size > textLength + kNumberBytes) {
        std::array<int32_t, 5> numbers;
        std::memcpy(numbers.data(), data + textLength + 1, kNumberBytes);
        ASSIGNABLEVALUES any{numbers[0], numbers[1], numbers[4],
                             numbers[2], numbers[3], numbers[4]};
        Format(EntryOf(any));
    }
    return 0;
}
