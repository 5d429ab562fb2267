// The library's own resources, compiled in from resources/varnelox.rc: the
// English display names and the version block. The Windows build links the
// same script into the DLL with windres; there is one source of the texts.
#ifndef VARNELOX_RESOURCES_BUILTIN_RESOURCES_H
#define VARNELOX_RESOURCES_BUILTIN_RESOURCES_H

#include <cstdint>
#include <span>

namespace varnelox::resources {

struct BuiltinString {
    std::uint16_t wId;
    const char* lpszText;
};

// Every STRINGTABLE entry of the script, in id order.
std::span<const BuiltinString> BuiltinStrings();

// The text of string wId, or null when the script has none.
const char* FindBuiltinString(std::uint16_t wId);

struct VersionInfo {
    std::uint16_t awFileVersion[4];
    std::uint16_t awProductVersion[4];
    std::uint16_t wLanguage;  // 0x0409, U.S. English
    std::uint16_t wCodePage;  // 1252
    const char* lpszFileVersion;
    const char* lpszProductVersion;
    const char* lpszInternalName;
    const char* lpszOriginalFilename;
};

const VersionInfo& BuiltinVersionInfo();

}  // namespace varnelox::resources

#endif  // VARNELOX_RESOURCES_BUILTIN_RESOURCES_H
