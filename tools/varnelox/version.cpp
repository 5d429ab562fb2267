/*
 * Builds the version text from the built-in resource block: the program's version, a blank line, a
 * heading, then one labelled line per field. Numeric fields pass through the formatting helpers,
 * while string fields are shown as stored.
 */
#include "tools/varnelox/version.h"

#include <cstdint>
#include <cstdio>

#include "resources/builtin_resources.h"

namespace varnelox::cli {

namespace {

// The one language of the block that the command knows by name.
constexpr std::uint16_t kLanguageUsEnglish = 0x0409;

// The parameter type admits only an array of exactly four parts. The longest result,
// 65535.65535.65535.65535, has 23 characters and fits the buffer.
std::string DottedVersion(const std::uint16_t (&awParts)[4]) {
    char szText[32];
    std::snprintf(szText, sizeof szText, "%u.%u.%u.%u", unsigned{awParts[0]}, unsigned{awParts[1]},
                  unsigned{awParts[2]}, unsigned{awParts[3]});
    return szText;
}

// For example, 0x0409 with 1252 gives "0x0409 (U.S. English), code page 1252"; other languages
// show only the number.
std::string LanguageText(std::uint16_t wLanguage, std::uint16_t wCodePage) {
    char szText[64];
    std::snprintf(szText, sizeof szText, "0x%04X%s, code page %u", unsigned{wLanguage},
                  wLanguage == kLanguageUsEnglish ? " (U.S. English)" : "", unsigned{wCodePage});
    return szText;
}

// Pads the label to 18 columns: "file version" gets six spaces. A label that long or longer would
// touch its value.
std::string Line(const char* lpszLabel, const std::string& value) {
    char szLabel[32];
    std::snprintf(szLabel, sizeof szLabel, "%-18s", lpszLabel);
    return szLabel + value;
}

}  // namespace

std::string VersionText() {
    const resources::VersionInfo& info = resources::BuiltinVersionInfo();
    return std::string("varnelox ") + VARNELOX_VERSION + "\n\nvarnelox.dll version information\n" +
           Line("file version", DottedVersion(info.awFileVersion)) + "\n" +
           Line("product version", DottedVersion(info.awProductVersion)) + "\n" +
           Line("language", LanguageText(info.wLanguage, info.wCodePage)) + "\n" +
           Line("FileVersion", info.lpszFileVersion) + "\n" +
           Line("ProductVersion", info.lpszProductVersion) + "\n" +
           Line("InternalName", info.lpszInternalName) + "\n" +
           Line("OriginalFilename", info.lpszOriginalFilename);
}

}  // namespace varnelox::cli
