// Windows-1252 <-> UTF-16 for the module reader and writer, and UTF-8 out. The code page is
// Latin-1 except for 0x80 to 0x9F, so only that row needs a table; written
// out here because the Windows build has no iconv.
#include "formats/byte_view.h"

namespace varnelox::langmodule {
namespace {

constexpr std::uint8_t kFirstTableByte = 0x80;
constexpr std::uint8_t kLastTableByte = 0x9F;
constexpr std::uint16_t kUndefined = 0;

// The characters of bytes 0x80 to 0x9F; kUndefined where the code page has
// none. Windows maps those five bytes to the C1 controls of the same value
// and back, and so do both directions here.
constexpr std::uint16_t kRow80[kLastTableByte - kFirstTableByte + 1] = {
    0x20AC,     kUndefined, 0x201A, 0x0192, 0x201E, 0x2026,     0x2020, 0x2021,      // 80-87
    0x02C6,     0x2030,     0x0160, 0x2039, 0x0152, kUndefined, 0x017D, kUndefined,  // 88-8F
    kUndefined, 0x2018,     0x2019, 0x201C, 0x201D, 0x2022,     0x2013, 0x2014,      // 90-97
    0x02DC,     0x2122,     0x0161, 0x203A, 0x0153, kUndefined, 0x017E, 0x0178,      // 98-9F
};

constexpr std::uint16_t kLastLatin1 = 0xFF;

}  // namespace

std::optional<std::uint8_t> Windows1252FromUnicode(std::uint16_t wChar) {
    // Bytes 0x80-0x9F carry the table's characters, so the C1 controls
    // U+0080-U+009F have no place in the code page, but for the five bytes
    // that the table leaves free.
    if (wChar < kFirstTableByte) return static_cast<std::uint8_t>(wChar);
    if (wChar <= kLastTableByte && kRow80[wChar - kFirstTableByte] == kUndefined)
        return static_cast<std::uint8_t>(wChar);
    if (wChar > kLastTableByte && wChar <= kLastLatin1) return static_cast<std::uint8_t>(wChar);
    for (std::uint8_t i = 0; i <= kLastTableByte - kFirstTableByte; ++i) {
        if (kRow80[i] != kUndefined && kRow80[i] == wChar)
            return static_cast<std::uint8_t>(kFirstTableByte + i);
    }
    return std::nullopt;
}

void AppendUtf8(std::string& out, std::uint32_t nCode) {
    if (nCode < 0x80) {
        out += static_cast<char>(nCode);
    } else if (nCode < 0x800) {
        out += static_cast<char>(0xC0 | (nCode >> 6));
        out += static_cast<char>(0x80 | (nCode & 0x3F));
    } else if (nCode < 0x10000) {
        out += static_cast<char>(0xE0 | (nCode >> 12));
        out += static_cast<char>(0x80 | ((nCode >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (nCode & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (nCode >> 18));
        out += static_cast<char>(0x80 | ((nCode >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((nCode >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (nCode & 0x3F));
    }
}

std::optional<std::uint32_t> NextUtf8(std::string_view text, std::size_t& i) {
    const auto byLead = static_cast<std::uint8_t>(text[i]);
    std::uint32_t nCode = 0;
    std::size_t nExtra = 0;
    if (byLead < 0x80) {
        nCode = byLead;
    } else if ((byLead & 0xE0) == 0xC0 && byLead >= 0xC2) {
        nCode = byLead & 0x1F, nExtra = 1;
    } else if ((byLead & 0xF0) == 0xE0) {
        nCode = byLead & 0x0F, nExtra = 2;
    } else if ((byLead & 0xF8) == 0xF0 && byLead <= 0xF4) {
        nCode = byLead & 0x07, nExtra = 3;
    } else {
        return std::nullopt;
    }
    for (std::size_t k = 1; k <= nExtra; ++k) {
        if (i + k >= text.size() || (static_cast<std::uint8_t>(text[i + k]) & 0xC0) != 0x80)
            return std::nullopt;
        nCode = (nCode << 6) | (static_cast<std::uint8_t>(text[i + k]) & 0x3F);
    }
    constexpr std::uint32_t kShortest[] = {0, 0x80, 0x800, 0x10000};
    if (nCode < kShortest[nExtra] || nCode > 0x10FFFF || (nCode >= 0xD800 && nCode <= 0xDFFF))
        return std::nullopt;
    i += 1 + nExtra;
    return nCode;
}

std::string Windows1252AsUtf8(std::string_view text) {
    std::string out;
    for (const char c : text)
        AppendUtf8(out, *UnicodeFromWindows1252(static_cast<std::uint8_t>(c)));
    return out;
}

std::optional<std::string> Utf8AsWindows1252(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::optional<std::uint32_t> nCode = NextUtf8(text, i);
        if (!nCode || *nCode > 0xFFFF) return std::nullopt;
        const std::optional<std::uint8_t> byChar =
            Windows1252FromUnicode(static_cast<std::uint16_t>(*nCode));
        if (!byChar) return std::nullopt;
        out += static_cast<char>(*byChar);
    }
    return out;
}

std::optional<std::uint16_t> UnicodeFromWindows1252(std::uint8_t byChar) {
    if (byChar < kFirstTableByte || byChar > kLastTableByte) return byChar;
    const std::uint16_t wChar = kRow80[byChar - kFirstTableByte];
    return wChar == kUndefined ? byChar : wChar;
}

}  // namespace varnelox::langmodule
