// Reads the string tables of a resource script, for building a language
// module without a Windows toolchain.
//
// Understood: STRINGTABLE statements (with BEGIN/END or braces and any
// options before them), entries "ID, "text"" or "ID "text"" with numeric
// ids (decimal, 0x hex) or names from #define, simple id expressions
// (+ - | & ~ and parentheses), strings with "" for a quote and the escapes
// \" \\ \n \t \r \a \0 \xHH and octal, // and /* */ comments, and
// #if/#ifdef/#ifndef/#elif/#else/#endif. Every other statement (VERSIONINFO,
// LANGUAGE, DIALOG, #include, ...) is skipped.
//
// Encodings: a script with a UTF-16 byte-order mark is UTF-16; one with a
// UTF-8 mark, or one that is valid UTF-8 and holds a byte of 0x80 or above,
// is UTF-8; any other is Windows-1252. "#pragma code_page(N)" switches the
// lines after it to code page N: 65001 and 1252 are known here, any other
// goes through the caller's decoder. Strings come out in Windows-1252; one
// that holds a character Windows-1252 cannot hold is refused with its line.
#ifndef VARNELOX_FORMATS_RC_SCRIPT_H
#define VARNELOX_FORMATS_RC_SCRIPT_H

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "formats/module_writer.h"

namespace varnelox::langmodule {

struct RcError {
    int nLine = 0;  // 1-based line of the script; 0 when the file could not be read
    std::string message;
};

// Converts bytes of code page N to UTF-8, or gives nullopt when it cannot
// (an unknown code page, a byte the code page does not define).
using CodePageDecoder = std::function<std::optional<std::string>(int, std::string_view)>;

// Every STRINGTABLE entry of the script, or nullopt with the first error.
std::optional<StringMap> ParseRcStringTables(std::string_view script, RcError* pError = nullptr,
                                             const CodePageDecoder& decoder = {});

// The same for a script file; an error of the file itself (line 0) carries
// the system's reason, without the path.
std::optional<StringMap> ReadRcStringTables(const std::string& path, RcError* pError = nullptr,
                                            const CodePageDecoder& decoder = {});

}  // namespace varnelox::langmodule

#endif  // VARNELOX_FORMATS_RC_SCRIPT_H
