// Reads the string tables of a resource script, for building a language
// module without a Windows toolchain.
//
// Understood: STRINGTABLE statements (with BEGIN/END or braces and any
// options before them), entries "ID, "text"" or "ID "text"" with numeric
// ids (decimal, 0x hex) or names from #define, simple id expressions
// (+ - | & ~ and parentheses), strings with "" for a quote and the escapes
// \" \\ \n \t \r \a \0 \xHH and octal, // and /* */ comments, and
// #if/#ifdef/#ifndef/#elif/#else/#endif. Every other statement (VERSIONINFO,
// LANGUAGE, DIALOG, #include, ...) is skipped. Strings are taken as
// Windows-1252 bytes unless the script starts with a UTF-8 byte-order mark
// or says #pragma code_page(65001): then they are converted from UTF-8.
#ifndef VARNELOX_FORMATS_RC_SCRIPT_H
#define VARNELOX_FORMATS_RC_SCRIPT_H

#include <optional>
#include <string>
#include <string_view>

#include "formats/module_writer.h"

namespace varnelox::langmodule {

struct RcError {
    int nLine = 0;  // 1-based line of the script; 0 when the file could not be read
    std::string message;
};

// Every STRINGTABLE entry of the script, or nullopt with the first error.
std::optional<StringMap> ParseRcStringTables(std::string_view script, RcError* pError = nullptr);

// The same for a script file.
std::optional<StringMap> ReadRcStringTables(const std::string& path, RcError* pError = nullptr);

}  // namespace varnelox::langmodule

#endif  // VARNELOX_FORMATS_RC_SCRIPT_H
