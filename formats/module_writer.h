// Writes resource-only modules that carry one string table: a 16-bit NE
// module, or a PE DLL (PE32+ for x86-64, or PE32 for i386). Translators use
// it to build a language module without a Windows toolchain; tests use it
// to make their fixtures.
#ifndef VARNELOX_FORMATS_MODULE_WRITER_H
#define VARNELOX_FORMATS_MODULE_WRITER_H

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "formats/resource_strings.h"

namespace varnelox::langmodule {

// String id -> 8-bit Windows-1252 text.
using StringMap = std::map<std::uint16_t, std::string>;

enum class PeKind { kPe32Plus, kPe32 };

// The module image, or nullopt with the reason in *pError: no strings, an
// NE string longer than 255 bytes, or (PE) a byte that Windows-1252 leaves
// undefined and so has no UTF-16 form.
std::optional<std::vector<std::uint8_t>> BuildNeModule(const StringMap& strings,
                                                       std::string* pError = nullptr);
std::optional<std::vector<std::uint8_t>> BuildPeModule(const StringMap& strings,
                                                       PeKind kind = PeKind::kPe32Plus,
                                                       std::string* pError = nullptr);
// kNe or kPe (PE32+).
std::optional<std::vector<std::uint8_t>> BuildModule(ModuleFormat format, const StringMap& strings,
                                                     std::string* pError = nullptr);

// Builds the module and writes it to path; false with the reason in *pError.
bool WriteModuleFile(const std::string& path, ModuleFormat format, const StringMap& strings,
                     std::string* pError = nullptr);
bool WriteModuleFile(const std::string& path, const std::vector<std::uint8_t>& image,
                     std::string* pError = nullptr);

}  // namespace varnelox::langmodule

#endif  // VARNELOX_FORMATS_MODULE_WRITER_H
