// String resources of a Windows resource module (NE or PE), read as data.
//
// A language module is never loaded as code: its file is parsed and its
// string tables copied out. Every offset read from the file is checked
// against the file's size; a file that points outside itself, or that holds
// no string table, is a module that will not load.
#ifndef VARNELOX_FORMATS_RESOURCE_STRINGS_H
#define VARNELOX_FORMATS_RESOURCE_STRINGS_H

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>

namespace varnelox::langmodule {

enum class ModuleFormat { kNe, kPe };

class ResourceStrings {
  public:
    // Parses a module image. nullopt when it is not a sound NE or PE module
    // with at least one string-table block.
    static std::optional<ResourceStrings> FromImage(std::span<const std::uint8_t> image);
    // Reads and parses a module file; nullopt when it cannot be read or parsed.
    static std::optional<ResourceStrings> FromFile(const std::string& path);

    // The 8-bit text of string wId (NE: as stored; PE: converted to
    // Windows-1252, "?" for a character outside it), or null when absent.
    const std::string* Find(std::uint16_t wId) const;

    ModuleFormat Format() const { return m_format; }
    const std::map<std::uint16_t, std::string>& All() const { return m_strings; }

  private:
    ModuleFormat m_format = ModuleFormat::kNe;
    std::map<std::uint16_t, std::string> m_strings;
    friend class ResourceStringsParser;
};

}  // namespace varnelox::langmodule

#endif  // VARNELOX_FORMATS_RESOURCE_STRINGS_H
