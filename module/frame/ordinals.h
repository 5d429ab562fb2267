// The export table by ordinal, generated from module/frame/varnelox.exports:
// every ordinal from 1 to VARNELOX_ORDINAL_COUNT is taken.
#ifndef VARNELOX_MODULE_FRAME_ORDINALS_H
#define VARNELOX_MODULE_FRAME_ORDINALS_H

#include <cstdint>
#include <span>

#include "varnelox.h"

namespace varnelox {

struct ExportEntry {
    uint16_t wOrdinal;
    const char* lpszName;  // null for the reserved ordinal
    void (*pfnEntry)();
};

// The entries in ordinal order.
std::span<const ExportEntry> ExportTable();

// The entry for an ordinal (1 to VARNELOX_ORDINAL_COUNT) or an exact name,
// or null.
void (*FindExport(const char* lpszProcName))();

// The reserved ordinal's entry: takes no arguments, does nothing, returns 0.
extern "C" int16_t VARNELOXAPI VarneloxReservedOrdinal(void);

}  // namespace varnelox

#endif  // VARNELOX_MODULE_FRAME_ORDINALS_H
