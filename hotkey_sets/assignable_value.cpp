/*
 * Turns the value text of a mode-switch entry into numbers and back. The forgiving path cuts the
 * caller's text in place, first at commas and then within each pair, reads digit runs, and finally
 * fills zero sizes from the other pair. Two stricter checks walk the text without changing it: one
 * tells whether the forgiving path would take in every character, the other accepts only the fixed
 * written form and fills an entry. Since the forgiving path overwrites delimiters with zeros, any
 * check of the same text has to come before it.
 */
#include "hotkey_sets/assignable_value.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "module/text.h"

namespace varnelox {

namespace {

constexpr char kFieldDelimiters[] = ",";
constexpr char kPairDelimiters[] = "xX \t\n";
constexpr uint32_t kDecimalBase = 10;

// strchr also finds the terminating zero of the delimiter list, so without the first test the end
// of a text would count as a delimiter and a scan would run past it.
bool IsDelimiter(char c, const char* lpszDelimiters) {
    return c != '\0' && std::strchr(lpszDelimiters, c) != nullptr;
}

// Takes a zero width or height from the other pair, first pair first.
void FillZerosAcrossPairs(ASSIGNABLEVALUES& values) {
    // The order matters only for which pair gives way: "640x0,0x600" becomes 640x600 in both
    // pairs. A size that is zero in both stays zero.
    if (values.lWidth1 == 0) values.lWidth1 = values.lWidth2;
    if (values.lWidth2 == 0) values.lWidth2 = values.lWidth1;
    if (values.lHeight1 == 0) values.lHeight1 = values.lHeight2;
    if (values.lHeight2 == 0) values.lHeight2 = values.lHeight1;
}

// Appends text to a bounded buffer, tracking the end.
class BoundedWriter {
  public:
    BoundedWriter(char* lpszBuffer, std::size_t cbBuffer) : m_pBuffer(lpszBuffer), m_cb(cbBuffer) {
        if (m_cb != 0) m_pBuffer[0] = '\0';
    }

    void Number(int32_t lValue) {
        char achDigits[16];
        // to_chars adds no terminator, so the length comes from its end pointer. The longest
        // number, "-2147483648", takes 11 of the 16 bytes.
        const auto result = std::to_chars(achDigits, achDigits + sizeof achDigits, lValue);
        Bytes(achDigits, static_cast<std::size_t>(result.ptr - achDigits));
    }

    void Char(char c) { Bytes(&c, 1); }

  private:
    void Bytes(const char* pBytes, std::size_t cb) {
        if (m_cb == 0) return;
        // One byte is kept for the zero: a buffer of 8 holds "640x480" and drops the rest.
        for (std::size_t i = 0; i < cb && m_used + 1 < m_cb; ++i) m_pBuffer[m_used++] = pBytes[i];
        m_pBuffer[m_used] = '\0';
    }

    char* m_pBuffer;
    std::size_t m_cb;
    std::size_t m_used = 0;
};

// An unsigned decimal number within the 32-bit range, and nothing else.
bool IsNumber(std::string_view text) {
    // digits10 is 9, so at most ten digits pass, leading zeros included. Ten digits cannot
    // overflow the long long sum, which is then held against the 32-bit limit.
    if (text.empty() || text.size() > std::numeric_limits<int32_t>::digits10 + 1) return false;
    long long nValue = 0;
    for (const char c : text) {
        if (!text::IsDigit(c)) return false;
        nValue = nValue * kDecimalBase + (c - '0');
    }
    return nValue <= std::numeric_limits<int32_t>::max();
}

// The pieces of text between single delimiters, empty ones included.
template <typename Each>
bool EachPiece(std::string_view text, std::string_view delimiters, Each&& each) {
    std::size_t pos = 0;
    for (;;) {
        // With no delimiter left, the piece runs to the end of the text. A text that ends in a
        // delimiter gives one last empty piece.
        const std::size_t end = std::min(text.find_first_of(delimiters, pos), text.size());
        if (!each(text.substr(pos, end - pos))) return false;
        if (end == text.size()) return true;
        pos = end + 1;
    }
}

// Two numbers apart by any run of the pair delimiters.
bool PairReadsWhole(std::string_view field) {
    int nNumbers = 0;
    const bool bNumbers = EachPiece(field, kPairDelimiters, [&](std::string_view piece) {
        // Empty pieces come from runs of delimiters: "640 x 480" splits into "640", two empty
        // pieces and "480".
        if (piece.empty()) return true;
        ++nNumbers;
        return IsNumber(piece);
    });
    return bNumbers && nNumbers == 2;
}

bool InRange(int32_t lValue, int32_t lSmallest, int32_t lLargest) {
    return lValue >= lSmallest && lValue <= lLargest;
}

}  // namespace

bool AssignableValueReadsWhole(const char* lpszValue) {
    int nField = 0;
    return EachPiece(lpszValue, kFieldDelimiters, [&](std::string_view field) {
        const bool bMode = nField == 2;
        // The third field is the mode and a fourth fails. An empty field holds no two numbers, so
        // "640x480," fails too.
        return ++nField <= 3 && (bMode ? IsNumber(field) : PairReadsWhole(field));
    });
}

bool ParseFullAssignableValue(const char* lpszValue, SELDRINHOTKEY& entry) {
    // The five numbers and the separator that follows each but the last.
    int32_t alValues[5] = {};
    constexpr std::string_view kSeparators[] = {"xX", ",", "xX", ","};
    std::string_view rest = lpszValue;
    for (std::size_t i = 0; i < std::size(alValues); ++i) {
        std::size_t n = 0;
        while (n < rest.size() && text::IsDigit(rest[n])) ++n;
        if (!IsNumber(rest.substr(0, n))) return false;
        // The copy supplies the terminating zero that ReadDecimal needs; IsNumber has already
        // ruled out a value that would wrap.
        alValues[i] = ReadDecimal(std::string(rest.substr(0, n)).c_str());
        rest.remove_prefix(n);
        if (i == std::size(kSeparators)) break;
        if (rest.empty() || kSeparators[i].find(rest.front()) == std::string_view::npos)
            return false;
        rest.remove_prefix(1);
    }
    if (!rest.empty()) return false;
    for (int i : {0, 1, 2, 3})
        if (!InRange(alValues[i], kSmallestModeSwitchSize, kLargestModeSwitchSize)) return false;
    if (!InRange(alValues[4], kSmallestModeSwitchMode, kLargestModeSwitchMode)) return false;
    // The entry is touched only from here on, after every check has passed, so a failure leaves it
    // whole.
    entry.lWidth1 = alValues[0];
    entry.lHeight1 = alValues[1];
    entry.lWidth2 = alValues[2];
    entry.lHeight2 = alValues[3];
    entry.lMode = entry.lModeCopy = alValues[4];
    return true;
}

char* TextSplitter::Next(const char* lpszDelimiters) {
    if (m_pResume == nullptr) return nullptr;
    while (IsDelimiter(*m_pResume, lpszDelimiters)) ++m_pResume;
    // The resume point stays on the zero, so further calls return null as well.
    if (*m_pResume == '\0') return nullptr;
    char* pPiece = m_pResume;
    while (*m_pResume != '\0' && !IsDelimiter(*m_pResume, lpszDelimiters)) ++m_pResume;
    if (*m_pResume != '\0') *m_pResume++ = '\0';
    return pPiece;
}

ASSIGNABLEVALUES ParseAssignableValue(char* lpszValue) {
    ASSIGNABLEVALUES values{};
    // All three fields are taken before any pair is split.
    TextSplitter fields(lpszValue);
    char* pFirst = fields.Next(kFieldDelimiters);
    // Runs of commas collapse, so in ",,800x600" the first field is "800x600".
    char* pSecond = (pFirst != nullptr) ? fields.Next(kFieldDelimiters) : nullptr;
    char* pMode = (pSecond != nullptr) ? fields.Next(kFieldDelimiters) : nullptr;

    ParseSizePair(pFirst, values.lWidth1, values.lHeight1);
    ParseSizePair(pSecond, values.lWidth2, values.lHeight2);
    values.lMode = (pMode != nullptr) ? ReadDecimal(pMode) : kDefaultAssignableMode;
    values.lModeCopy = values.lMode;
    FillZerosAcrossPairs(values);
    return values;
}

void ParseSizePair(char* lpszField, int32_t& lFirst, int32_t& lSecond) {
    TextSplitter pieces(lpszField);
    const char* pFirst = pieces.Next(kPairDelimiters);
    if (pFirst == nullptr) return;
    // Leading delimiters are skipped, so "x480" gives 480 as the first number and leaves the
    // second alone.
    lFirst = ReadDecimal(pFirst);
    const char* pSecond = pieces.Next(kPairDelimiters);
    if (pSecond != nullptr) lSecond = ReadDecimal(pSecond);
}

int32_t ReadDecimal(const char* lpszText) {
    if (lpszText == nullptr) return 0;
    // Unsigned arithmetic wraps modulo 2^32 without undefined behaviour; the
    // conversion to signed is modular as well.
    uint32_t dwValue = 0;
    // For example, 4294967297 wraps to 1 and 4294967295 reads as -1.
    for (; text::IsDigit(*lpszText); ++lpszText) {
        dwValue = dwValue * kDecimalBase + static_cast<uint32_t>(*lpszText - '0');
    }
    return static_cast<int32_t>(dwValue);
}

char* FormatAssignableValue(const SELDRINHOTKEY& entry, char* lpszBuffer, std::size_t cbBuffer) {
    BoundedWriter writer(lpszBuffer, cbBuffer);
    writer.Number(entry.lWidth1);
    writer.Char('x');
    writer.Number(entry.lHeight1);
    writer.Char(',');
    writer.Number(entry.lWidth2);
    writer.Char('x');
    writer.Number(entry.lHeight2);
    writer.Char(',');
    // Only lMode is written; lModeCopy has no place in the text.
    writer.Number(entry.lMode);
    return lpszBuffer;
}

}  // namespace varnelox
