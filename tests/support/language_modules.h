// Language-module fixtures: modules written by the library's own module
// writer, the English strings of the library's own resources, and the real
// Windows toolchain and resource tools where they are installed.
#ifndef VARNELOX_TESTS_SUPPORT_LANGUAGE_MODULES_H
#define VARNELOX_TESTS_SUPPORT_LANGUAGE_MODULES_H

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "formats/module_writer.h"
#include "formats/resource_strings.h"

namespace varnelox::testing {

using langmodule::ModuleFormat;
using StringMap = std::map<std::uint16_t, std::string>;

// Writes a resource-only module holding the strings (8-bit Windows-1252
// text) to path, creating its directories. Fails the test on error.
void WriteLanguageModule(const std::filesystem::path& path, ModuleFormat format,
                         const StringMap& strings);
// The image the writer makes; PE images are PE32+.
std::vector<std::uint8_t> LanguageModuleImage(ModuleFormat format, const StringMap& strings);

// The fifteen English display names (ids 100 to 114) of the library's own
// resources, from the built-in table.
StringMap EnglishStrings();

// The English strings with one text replaced.
StringMap EnglishStringsWith(std::uint16_t wId, const std::string& text);

// The root of the source tree (for resources/varnelox.rc).
std::filesystem::path SourceRoot();

// The full path of a program on PATH, or nullopt when it is not installed.
std::optional<std::string> FindProgram(const std::string& name);

// Runs a shell command; gives its exit status and, in *pOutput, what it
// wrote to stdout and stderr.
int RunCommand(const std::string& command, std::string* pOutput = nullptr);

// A real resource-only PE DLL built from a resource script with the mingw
// toolchain (windres, then gcc -shared -nostdlib). nullopt when the
// toolchain is not installed; fails the test when it is and the build
// fails.
struct MingwToolchain {
    std::string windres;
    std::string gcc;
};
std::optional<MingwToolchain> FindMingwToolchain();
bool BuildWindresModule(const MingwToolchain& tools, const std::string& script,
                        const std::filesystem::path& dll, std::string* pLog = nullptr);

}  // namespace varnelox::testing

#endif  // VARNELOX_TESTS_SUPPORT_LANGUAGE_MODULES_H
