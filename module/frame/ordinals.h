// The export table by ordinal: every ordinal from 1 to 21 is taken.
#ifndef VARNELOX_MODULE_FRAME_ORDINALS_H
#define VARNELOX_MODULE_FRAME_ORDINALS_H

#include <cstdint>
#include <span>

#include "varnelox.h"

namespace varnelox {

// The entry at the ordinal that no library function takes.
constexpr uint16_t kReservedOrdinal = 11;

struct ExportEntry {
    uint16_t wOrdinal;
    const char* lpszName;  // null for the reserved ordinal
    void (*pfnEntry)();
};

// The 21 entries in ordinal order.
std::span<const ExportEntry> ExportTable();

// The entry for an ordinal (1 to 21) or an exact name, or null.
void (*FindExport(const char* lpszProcName))();

// The reserved ordinal's entry: takes no arguments, does nothing, returns 0.
extern "C" int16_t VARNELOXAPI VarneloxReservedOrdinal(void);

}  // namespace varnelox

#endif  // VARNELOX_MODULE_FRAME_ORDINALS_H
