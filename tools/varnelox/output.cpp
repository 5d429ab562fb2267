// Messages and JSON output of the varnelox command.
#include <cstdarg>
#include <cstdio>

#include "formats/byte_view.h"
#include "tools/varnelox/encoding.h"
#include "tools/varnelox/json.h"
#include "tools/varnelox/messages.h"

namespace varnelox::cli {

namespace {

// Writes the command's messages to stderr and its results to stdout, and builds JSON text. Library
// text passes through ToTerminal on its way out, while JSON is turned into UTF-8 by JsonString and
// printed unchanged. One quiet flag, shared by the whole process, silences Note and Say but not
// errors, warnings or Print. JsonWriter appends to a single string and places the commas itself,
// provided that calls come in JSON order.
bool g_bQuiet = false;

void Message(const char* lpszKind, const std::string& message) {
    std::fprintf(stderr, "varnelox: %s: %s\n", lpszKind, ToTerminal(message).c_str());
}

void AppendEscaped(std::string& out, std::uint32_t codePoint) {
    char szEscape[8];
    std::snprintf(szEscape, sizeof szEscape, "\\u%04x", static_cast<unsigned>(codePoint));
    out += szEscape;
}

constexpr std::uint32_t kFirstPrintable = 0x20;
constexpr std::uint32_t kDelete = 0x7F;
constexpr std::uint32_t kLastC1Control = 0x9F;

}  // namespace

// Returns the exit code so that a caller can report and leave in one statement, "return
// Fail(...)".
int Fail(const std::string& message) {
    Message("error", message);
    return kExitFailed;
}

int UsageError(const std::string& message) {
    Message("error", message);
    return kExitUsage;
}

void Warn(const std::string& message) {
    Message("warning", message);
}

void Note(const std::string& message) {
    if (!g_bQuiet) Message("note", message);
}

void SetQuiet(bool bQuiet) {
    g_bQuiet = bQuiet;
}

void Say(const std::string& text) {
    if (!g_bQuiet) Print(text);
}

// A failed write is not noticed here; CheckOutput in main tests stdout once at the end.
void Print(const std::string& text) {
    std::fputs(ToTerminal(text).c_str(), stdout);
}

std::string Format(const char* lpszFormat, ...) {
    va_list args;
    va_start(args, lpszFormat);
    va_list again;
    // The first vsnprintf uses up args, so the second needs its own copy, made beforehand. The
    // first call only measures: "%d-%d" with 12 and 7 gives 4, and the second call gets size 5 to
    // fit the terminator. A formatting error gives an empty string.
    va_copy(again, args);
    const int nLength = std::vsnprintf(nullptr, 0, lpszFormat, args);
    va_end(args);
    std::string text(nLength > 0 ? static_cast<std::size_t>(nLength) : 0, '\0');
    if (nLength > 0) std::vsnprintf(text.data(), text.size() + 1, lpszFormat, again);
    va_end(again);
    return text;
}

void PrintUtf8(const std::string& text) {
    std::fputs(text.c_str(), stdout);
}

std::string JsonString(std::string_view cp1252Text) {
    std::string out = "\"";
    for (const char c : cp1252Text) {
        const auto byte = static_cast<std::uint8_t>(c);
        const std::uint32_t codePoint = langmodule::UnicodeFromWindows1252(byte).value_or(byte);
        if (codePoint == '"' || codePoint == '\\') {
            out += '\\';
            out += static_cast<char>(codePoint);
        } else if (codePoint < kFirstPrintable || codePoint == kDelete ||
                   (codePoint >= 0x80 && codePoint <= kLastC1Control)) {
            AppendEscaped(out, codePoint);
        } else {
            langmodule::AppendUtf8(out, codePoint);
        }
    }
    return out + "\"";
}

// Each open object or array has one flag in m_hasMember, false until its first member. A key takes
// the comma, and the value after it takes none: Key a, Number 1, Key b gives "a":1,"b": inside the
// braces.
void JsonWriter::BeforeValue() {
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_hasMember.empty()) {
        if (m_hasMember.back()) m_text += ",";
        m_hasMember.back() = true;
    }
}

JsonWriter& JsonWriter::BeginObject() {
    BeforeValue();
    m_text += "{";
    // Pushed after BeforeValue, which must still see the flag of the enclosing container. Each
    // Begin needs its matching End, as End pops without checking.
    m_hasMember.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    m_text += "}";
    m_hasMember.pop_back();
    return *this;
}

JsonWriter& JsonWriter::BeginArray() {
    BeforeValue();
    m_text += "[";
    m_hasMember.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    m_text += "]";
    m_hasMember.pop_back();
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view name) {
    BeforeValue();
    m_text += JsonString(name) + ":";
    m_afterKey = true;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view cp1252Text) {
    BeforeValue();
    m_text += JsonString(cp1252Text);
    return *this;
}

JsonWriter& JsonWriter::Number(long long nValue) {
    BeforeValue();
    m_text += std::to_string(nValue);
    return *this;
}

JsonWriter& JsonWriter::Bool(bool bValue) {
    BeforeValue();
    m_text += bValue ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Null() {
    BeforeValue();
    m_text += "null";
    return *this;
}

}  // namespace varnelox::cli
