// The library's text is 8-bit Windows-1252; a terminal's is whatever its
// locale says, mostly UTF-8. Text goes through iconv at the edges: hotkey
// arguments into Windows-1252, output into the terminal's encoding. In the
// C locale, whose encoding is ASCII, arguments pass unchanged, as scripts
// that ran before relied on; a byte of the output that the terminal's
// encoding cannot show is written as an escape (\xfc), never raw.
#include "tools/varnelox/encoding.h"

#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cwchar>
#include <memory>

#include "formats/byte_view.h"
#include "tools/varnelox/messages.h"
#include "tools/varnelox/text_helpers.h"

namespace varnelox::cli {

namespace {

constexpr const char* kLibraryCharset = "WINDOWS-1252";
constexpr const char* kUtf8Charset = "UTF-8";
constexpr char kUnconvertible = '?';

const std::string& TerminalCharset() {
    static const std::string charset = [] {
        std::setlocale(LC_CTYPE, "");
        return std::string(nl_langinfo(CODESET));
    }();
    return charset;
}

bool TerminalIsAscii() {
    const std::string& charset = TerminalCharset();
    return charset == "ANSI_X3.4-1968" || charset == "US-ASCII" || charset == "ASCII";
}

bool TerminalIsLibraryCharset() {
    const std::string& charset = TerminalCharset();
    return EqualFolded(charset, "CP1252") || EqualFolded(charset, kLibraryCharset);
}

// Whether terminal text is taken byte for byte: an ASCII locale, or one
// whose encoding is the library's own.
bool TerminalPassesBytes() {
    return TerminalIsAscii() || TerminalIsLibraryCharset();
}

std::string ByteEscape(unsigned char byte) {
    char szEscape[8];
    std::snprintf(szEscape, sizeof szEscape, "\\x%02x", static_cast<unsigned>(byte));
    return szEscape;
}

// Bytes of 0x80 and above as escapes.
std::string EscapedHighBytes(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x80)
            out += c;
        else
            out += ByteEscape(static_cast<unsigned char>(c));
    }
    return out;
}

struct IconvCloser {
    void operator()(void* handle) const { iconv_close(static_cast<iconv_t>(handle)); }
};

// Converts text; a character the target cannot hold becomes "?" when
// bReplace, or the escape of its first byte when bEscape, else the
// conversion fails. nullopt also for an unknown charset.
std::optional<std::string> Convert(std::string_view text, const char* lpszFrom, const char* lpszTo,
                                   bool bReplace, bool bEscape = false) {
    iconv_t raw = iconv_open(lpszTo, lpszFrom);
    if (raw == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    const std::unique_ptr<void, IconvCloser> handle(raw);
    std::string out;
    std::string input(text);
    char* pIn = input.data();
    std::size_t nInLeft = input.size();
    char buffer[256];
    while (nInLeft > 0) {
        char* pOut = buffer;
        std::size_t nOutLeft = sizeof buffer;
        const std::size_t nResult = iconv(raw, &pIn, &nInLeft, &pOut, &nOutLeft);
        out.append(buffer, static_cast<std::size_t>(pOut - buffer));
        if (nResult != static_cast<std::size_t>(-1)) continue;
        if (errno == E2BIG) continue;
        if (!bReplace && !bEscape) return std::nullopt;
        // An input character without a place in the target: skip one byte
        // of it (and the rest of a UTF-8 sequence).
        out +=
            bEscape ? ByteEscape(static_cast<unsigned char>(*pIn)) : std::string(1, kUnconvertible);
        ++pIn, --nInLeft;
        while (nInLeft > 0 && (static_cast<unsigned char>(*pIn) & 0xC0) == 0x80 &&
               EqualFolded(lpszFrom, kUtf8Charset))
            ++pIn, --nInLeft;
    }
    return out;
}

}  // namespace

std::string ToTerminal(std::string_view cp1252Text) {
    if (TerminalIsLibraryCharset()) return std::string(cp1252Text);
    if (TerminalIsAscii()) return EscapedHighBytes(cp1252Text);
    return Convert(cp1252Text, kLibraryCharset, TerminalCharset().c_str(), false, true)
        .value_or(EscapedHighBytes(cp1252Text));
}

std::string EchoText(std::string_view terminalText) {
    if (TerminalPassesBytes()) return std::string(terminalText);
    if (const auto whole = FromTerminal(terminalText)) return *whole;
    // Character by character: a UTF-8 sequence, else one byte.
    std::string out;
    std::size_t pos = 0;
    const bool bUtf8 = EqualFolded(TerminalCharset(), kUtf8Charset);
    while (pos < terminalText.size()) {
        std::size_t nLength = 1;
        const auto lead = static_cast<unsigned char>(terminalText[pos]);
        if (bUtf8 && lead >= 0xC2 && lead <= 0xF4) nLength = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        nLength = std::min(nLength, terminalText.size() - pos);
        const std::string_view piece = terminalText.substr(pos, nLength);
        if (const auto converted = FromTerminal(piece)) {
            out += *converted;
        } else if (const auto wide = Convert(piece, TerminalCharset().c_str(), "UTF-32LE", false);
                   wide && wide->size() == 4) {
            const auto* p = reinterpret_cast<const unsigned char*>(wide->data());
            char szEscape[16];
            std::snprintf(szEscape, sizeof szEscape, "\\u{%x}",
                          static_cast<unsigned>(p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24));
            out += szEscape;
        } else {
            for (const char c : piece) out += ByteEscape(static_cast<unsigned char>(c));
        }
        pos += nLength;
    }
    return out;
}

std::size_t DisplayWidth(std::string_view cp1252Text) {
    const std::string shown = ToTerminal(cp1252Text);
    std::mbstate_t state{};
    std::size_t nWidth = 0;
    const char* p = shown.data();
    const char* const pEnd = p + shown.size();
    while (p < pEnd) {
        wchar_t wc = 0;
        const std::size_t n = std::mbrtowc(&wc, p, static_cast<std::size_t>(pEnd - p), &state);
        if (n == 0 || n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2)) {
            ++nWidth, ++p;
            state = std::mbstate_t{};
            continue;
        }
        const int nColumns = wcwidth(wc);
        nWidth += nColumns > 0 ? static_cast<std::size_t>(nColumns) : 0;
        p += n;
    }
    return nWidth;
}

std::string Padded(std::string_view cp1252Text, std::size_t nWidth) {
    const std::size_t nShown = DisplayWidth(cp1252Text);
    return std::string(cp1252Text) + std::string(nShown < nWidth ? nWidth - nShown : 0, ' ');
}

std::optional<std::string> FromTerminal(std::string_view terminalText) {
    if (TerminalPassesBytes()) return std::string(terminalText);
    return Convert(terminalText, TerminalCharset().c_str(), kLibraryCharset, false);
}

std::optional<std::string> ArgumentText(const std::string& typed) {
    auto text = FromTerminal(typed);
    if (!text)
        Fail(Quoted(EchoText(typed)) +
             " holds a character that Windows-1252, the suite's "
             "code page, cannot hold (or is not " +
             TerminalCharset() + ")");
    return text;
}

std::string PathText(std::string_view path) {
    return EchoText(path);
}

std::string TableText(const std::vector<std::vector<std::string>>& rows, std::string_view indent) {
    std::vector<std::size_t> widths;
    for (const auto& row : rows)
        for (std::size_t i = 0; i + 1 < row.size(); ++i) {
            if (widths.size() <= i) widths.resize(i + 1, 0);
            widths[i] = std::max(widths[i], DisplayWidth(row[i]));
        }
    std::string out;
    for (const auto& row : rows) {
        std::string line(indent);
        for (std::size_t i = 0; i < row.size(); ++i)
            line += i + 1 < row.size() ? Padded(row[i], widths[i]) + "  " : row[i];
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line + "\n";
    }
    return out;
}

std::optional<std::string> DecodeCodePage(int nCodePage, std::string_view bytes) {
    const std::string charset = "CP" + std::to_string(nCodePage);
    return Convert(bytes, charset.c_str(), kUtf8Charset, false);
}

std::string Utf8FromWindows1252(std::string_view cp1252Text) {
    std::string out;
    for (const char c : cp1252Text) {
        const auto byte = static_cast<std::uint8_t>(c);
        langmodule::AppendUtf8(out, langmodule::UnicodeFromWindows1252(byte).value_or(byte));
    }
    return out;
}

bool IsUtf8(std::string_view bytes) {
    return Convert(bytes, kUtf8Charset, "UTF-32LE", false).has_value();
}

std::optional<std::string> Utf8AsWindows1252(std::string_view utf8Text) {
    return Convert(utf8Text, kUtf8Charset, kLibraryCharset, false);
}

}  // namespace varnelox::cli
