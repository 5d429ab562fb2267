// The language-module reader: arbitrary bytes as an NE or PE module image.
//
// Checked: the reader never reads outside the image (the sanitizers watch),
// and a module it accepts holds strings that the writer can put into a new
// module of the same format which reads back as the same strings.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/module_writer.h"
#include "formats/resource_strings.h"
#include "fuzz/fuzz_support.h"

namespace varnelox::fuzzing {
namespace {

using langmodule::ModuleFormat;
using langmodule::ResourceStrings;

void CheckRewrite(const ResourceStrings& strings) {
    if (strings.All().empty()) return;
    const langmodule::StringMap all(strings.All().begin(), strings.All().end());
    for (const auto& [wId, text] : all) {
        Require(!text.empty(), "an empty string counts as missing");
        Require(strings.Find(wId) != nullptr && *strings.Find(wId) == text,
                "Find gives the string");
    }
    // Strings that the format cannot carry (an NE string over 255 bytes, a
    // byte without a UTF-16 form) leave nothing to compare.
    const std::optional<std::vector<std::uint8_t>> image =
        langmodule::BuildModule(strings.Format(), all);
    if (!image) return;
    const std::optional<ResourceStrings> reread = ResourceStrings::FromImage(*image);
    Require(reread.has_value(), "a written module reads");
    Require(reread->Format() == strings.Format(), "a written module keeps its format");
    Require(reread->All() == strings.All(), "a written module keeps its strings");
}

}  // namespace
}  // namespace varnelox::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace varnelox;
    const std::optional<langmodule::ResourceStrings> strings =
        langmodule::ResourceStrings::FromImage(std::span<const std::uint8_t>(data, size));
    if (strings) fuzzing::CheckRewrite(*strings);
    return 0;
}
