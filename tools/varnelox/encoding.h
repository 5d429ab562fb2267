// Text at the command's edges: the library's Windows-1252 against the
// terminal's encoding.
#ifndef VARNELOX_TOOLS_VARNELOX_ENCODING_H
#define VARNELOX_TOOLS_VARNELOX_ENCODING_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnelox::cli {

// Windows-1252 text in the terminal's encoding ("?" for what it cannot hold).
std::string ToTerminal(std::string_view cp1252Text);
// Text typed in the terminal's encoding, in Windows-1252; nullopt when it
// holds a character that Windows-1252 cannot hold.
std::optional<std::string> FromTerminal(std::string_view terminalText);
// A path (in the terminal's encoding) for a message, in Windows-1252.
std::string PathText(std::string_view path);
// A hotkey argument in Windows-1252, or nullopt after a message.
std::optional<std::string> ArgumentText(const std::string& typed);
// Text typed in the terminal's encoding (an argument) for a message, in
// Windows-1252: a character that Windows-1252 lacks is shown as \u{2192}, a
// byte that is no character of the terminal's encoding as \xfc.
std::string EchoText(std::string_view terminalText);
// How many terminal columns the Windows-1252 text takes once it is shown.
std::size_t DisplayWidth(std::string_view cp1252Text);
// The text and as many blanks after it as make it nWidth columns wide.
std::string Padded(std::string_view cp1252Text, std::size_t nWidth);

// Rows of Windows-1252 cells as lines of columns that line up on the
// terminal: each column as wide as its widest cell, two blanks apart, the
// last cell of a row not padded; each line starts with indent.
std::string TableText(const std::vector<std::vector<std::string>>& rows, std::string_view indent);

// Bytes of Windows code page N as UTF-8; nullopt when iconv cannot.
std::optional<std::string> DecodeCodePage(int nCodePage, std::string_view bytes);
// Windows-1252 text as UTF-8 (the five bytes the code page leaves undefined
// as the C1 controls of the same value).
std::string Utf8FromWindows1252(std::string_view cp1252Text);
// Whether the bytes are UTF-8.
bool IsUtf8(std::string_view bytes);
// UTF-8 text in Windows-1252; nullopt when it is not UTF-8 or will not fit.
std::optional<std::string> Utf8AsWindows1252(std::string_view utf8Text);

}  // namespace varnelox::cli

#endif  // VARNELOX_TOOLS_VARNELOX_ENCODING_H
