#include "hotkey_sets/assignable_value.h"

#include <charconv>
#include <cstring>

#include "module/text.h"

namespace varnelox {

namespace {

constexpr char kFieldDelimiters[] = ",";
constexpr char kPairDelimiters[] = "xX \t\n";
constexpr uint32_t kDecimalBase = 10;

bool IsDelimiter(char c, const char* lpszDelimiters) {
    return c != '\0' && std::strchr(lpszDelimiters, c) != nullptr;
}

// Takes a zero width or height from the other pair, first pair first.
void FillZerosAcrossPairs(ASSIGNABLEVALUES& values) {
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
        const auto result = std::to_chars(achDigits, achDigits + sizeof achDigits, lValue);
        Bytes(achDigits, static_cast<std::size_t>(result.ptr - achDigits));
    }

    void Char(char c) { Bytes(&c, 1); }

  private:
    void Bytes(const char* pBytes, std::size_t cb) {
        if (m_cb == 0) return;
        for (std::size_t i = 0; i < cb && m_used + 1 < m_cb; ++i) m_pBuffer[m_used++] = pBytes[i];
        m_pBuffer[m_used] = '\0';
    }

    char* m_pBuffer;
    std::size_t m_cb;
    std::size_t m_used = 0;
};

}  // namespace

char* TextSplitter::Next(const char* lpszDelimiters) {
    if (m_pResume == nullptr) return nullptr;
    while (IsDelimiter(*m_pResume, lpszDelimiters)) ++m_pResume;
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
    lFirst = ReadDecimal(pFirst);
    const char* pSecond = pieces.Next(kPairDelimiters);
    if (pSecond != nullptr) lSecond = ReadDecimal(pSecond);
}

int32_t ReadDecimal(const char* lpszText) {
    if (lpszText == nullptr) return 0;
    // Unsigned arithmetic wraps modulo 2^32 without undefined behaviour; the
    // conversion to signed is modular as well.
    uint32_t dwValue = 0;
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
    writer.Number(entry.lMode);
    return lpszBuffer;
}

}  // namespace varnelox
