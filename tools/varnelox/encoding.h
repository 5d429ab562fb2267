// Text at the command's edges: the library's Windows-1252 against the
// terminal's encoding.
#ifndef VARNELOX_TOOLS_VARNELOX_ENCODING_H
#define VARNELOX_TOOLS_VARNELOX_ENCODING_H

#include <optional>
#include <string>
#include <string_view>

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
// Bytes of Windows code page N as UTF-8; nullopt when iconv cannot.
std::optional<std::string> DecodeCodePage(int nCodePage, std::string_view bytes);
// UTF-8 text in Windows-1252; nullopt when it is not UTF-8 or will not fit.
std::optional<std::string> Utf8AsWindows1252(std::string_view utf8Text);

}  // namespace varnelox::cli

#endif  // VARNELOX_TOOLS_VARNELOX_ENCODING_H
