// The library's text is 8-bit Windows-1252; a terminal's is whatever its
// locale says, mostly UTF-8. Text goes through iconv at the edges: hotkey
// arguments into Windows-1252, output into the terminal's encoding. In the
// C locale, whose encoding is ASCII, bytes pass unchanged both ways, as
// scripts that ran before relied on.
#include "tools/varnelox/encoding.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <memory>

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

// Whether terminal text is taken byte for byte: an ASCII locale, or one
// whose encoding is the library's own.
bool TerminalPassesBytes() {
    const std::string& charset = TerminalCharset();
    return charset == "ANSI_X3.4-1968" || charset == "US-ASCII" || charset == "ASCII" ||
           EqualFolded(charset, "CP1252") || EqualFolded(charset, kLibraryCharset);
}

struct IconvCloser {
    void operator()(void* handle) const { iconv_close(static_cast<iconv_t>(handle)); }
};

// Converts text; a character the target cannot hold becomes "?" when
// bReplace, else the conversion fails. nullopt also for an unknown charset.
std::optional<std::string> Convert(std::string_view text, const char* lpszFrom, const char* lpszTo,
                                   bool bReplace) {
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
        if (!bReplace) return std::nullopt;
        // An input character without a place in the target: skip one byte
        // of it (and the rest of a UTF-8 sequence).
        out += kUnconvertible;
        ++pIn, --nInLeft;
        while (nInLeft > 0 && (static_cast<unsigned char>(*pIn) & 0xC0) == 0x80 &&
               EqualFolded(lpszFrom, kUtf8Charset))
            ++pIn, --nInLeft;
    }
    return out;
}

}  // namespace

std::string ToTerminal(std::string_view cp1252Text) {
    if (TerminalPassesBytes()) return std::string(cp1252Text);
    return Convert(cp1252Text, kLibraryCharset, TerminalCharset().c_str(), true)
        .value_or(std::string(cp1252Text));
}

std::optional<std::string> FromTerminal(std::string_view terminalText) {
    if (TerminalPassesBytes()) return std::string(terminalText);
    return Convert(terminalText, TerminalCharset().c_str(), kLibraryCharset, false);
}

std::optional<std::string> ArgumentText(const std::string& typed) {
    auto text = FromTerminal(typed);
    if (!text)
        Fail(Quoted(PathText(typed)) +
             " holds a character that Windows-1252, the suite's "
             "code page, cannot hold (or is not " +
             TerminalCharset() + ")");
    return text;
}

std::string PathText(std::string_view path) {
    if (TerminalPassesBytes()) return std::string(path);
    return Convert(path, TerminalCharset().c_str(), kLibraryCharset, true)
        .value_or(std::string(path));
}

std::optional<std::string> DecodeCodePage(int nCodePage, std::string_view bytes) {
    const std::string charset = "CP" + std::to_string(nCodePage);
    return Convert(bytes, charset.c_str(), kUtf8Charset, false);
}

std::optional<std::string> Utf8AsWindows1252(std::string_view utf8Text) {
    return Convert(utf8Text, kUtf8Charset, kLibraryCharset, false);
}

}  // namespace varnelox::cli
