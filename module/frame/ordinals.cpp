#include "module/frame/ordinals.h"

#include <cstring>

namespace varnelox {

extern "C" int16_t VARNELOXAPI VarneloxReservedOrdinal(void) {
    return 0;
}

namespace {

// A pointer value below this is an ordinal, as MAKEINTRESOURCE makes one.
constexpr std::uintptr_t kFirstNamePointer = 0x10000;

template <typename F>
void (*Entry(F* pfn))() {
    return reinterpret_cast<void (*)()>(pfn);
}

// The table generated from the export list, one row per ordinal in order.
#define VARNELOX_EXPORT_ENTRY(ordinal, name, symbol) {ordinal, name, Entry(&symbol)},
const ExportEntry kExportTable[] = {
#include "export_table.inc"
};
#undef VARNELOX_EXPORT_ENTRY

static_assert(sizeof kExportTable / sizeof kExportTable[0] == VARNELOX_ORDINAL_COUNT,
              "the export list and VARNELOX_ORDINAL_COUNT disagree");

}  // namespace

std::span<const ExportEntry> ExportTable() {
    return kExportTable;
}

void (*FindExport(const char* lpszProcName))() {
    const auto value = reinterpret_cast<std::uintptr_t>(lpszProcName);
    if (value < kFirstNamePointer) {
        if (value == 0 || value > VARNELOX_ORDINAL_COUNT) return nullptr;
        return kExportTable[value - 1].pfnEntry;
    }
    for (const ExportEntry& entry : kExportTable) {
        if (entry.lpszName != nullptr && std::strcmp(entry.lpszName, lpszProcName) == 0)
            return entry.pfnEntry;
    }
    return nullptr;
}

}  // namespace varnelox
