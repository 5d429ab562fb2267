// Small text helpers of the command: the library's white space and ASCII
// folding, nearness of names, and quoted lists for messages.
#ifndef VARNELOX_TOOLS_VARNELOX_TEXT_HELPERS_H
#define VARNELOX_TOOLS_VARNELOX_TEXT_HELPERS_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace varnelox::cli {

// White space: the bytes 0x09 to 0x0D and 0x20.
bool IsTextSpace(char c);
// A to Z folded onto a to z; every other byte unchanged.
char FoldAscii(char c);
bool EqualFolded(std::string_view first, std::string_view second);
// Whether prefix is the beginning of name, under ASCII folding.
bool StartsFolded(std::string_view name, std::string_view prefix);
// Whole key names equal as the library compares them: the case pairs of
// Windows-1252 folded.
bool WholeNamesEqual(std::string_view first, std::string_view second);
// A name as a field shows it: "_" as a blank, every word capitalised.
std::string FieldForm(std::string name);
std::string_view Trimmed(std::string_view text);
// Lower case, "_" as a blank, surrounding white space gone: how two names
// are compared for nearness.
std::string Comparable(std::string_view text);
std::size_t EditDistance(const std::string& first, const std::string& second);

// Text quoted for a message: "text"; a long text is cut, with its length.
std::string Quoted(std::string_view text);
// "a, b, c", and the same with every item quoted.
std::string JoinList(const std::vector<std::string>& items, std::string_view separator = ", ");
std::string JoinQuoted(const std::vector<std::string>& items);

}  // namespace varnelox::cli

#endif  // VARNELOX_TOOLS_VARNELOX_TEXT_HELPERS_H
