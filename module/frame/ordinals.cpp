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

const ExportEntry kExportTable[VARNELOX_ORDINAL_COUNT] = {
    {1, "WEP", Entry(&WEP)},
    {2, "HOTKEYSEQUAL", Entry(&HOTKEYSEQUAL)},
    {3, "DEFAULTSELDRINHOTKEYSET", Entry(&DEFAULTSELDRINHOTKEYSET)},
    {4, "HKFIELDKILLFOCUS", Entry(&HKFIELDKILLFOCUS)},
    {5, "HOTKEYTOSTRING", Entry(&HOTKEYTOSTRING)},
    {6, "EMPTYSELDRINHOTKEYSET", Entry(&EMPTYSELDRINHOTKEYSET)},
    {7, "READHOTKEYFROMDLG", Entry(&READHOTKEYFROMDLG)},
    {8, "SELDRINHOTKEYSETSEQUAL", Entry(&SELDRINHOTKEYSETSEQUAL)},
    {9, "KEYNAMEINDEXTOVIRTUALKEY", Entry(&KEYNAMEINDEXTOVIRTUALKEY)},
    {10, "VIRTUALKEYTOKEYNAMEINDEX", Entry(&VIRTUALKEYTOKEYNAMEINDEX)},
    {kReservedOrdinal, nullptr, Entry(&VarneloxReservedOrdinal)},
    {12, "LOOKUPKEYNAME", Entry(&LOOKUPKEYNAME)},
    {13, "STRINGTOHOTKEY", Entry(&STRINGTOHOTKEY)},
    {14, "SENDHOTKEYTODLG", Entry(&SENDHOTKEYTODLG)},
    {15, "EMPTYHOTKEYSET", Entry(&EMPTYHOTKEYSET)},
    {16, "READHOTKEYSET", Entry(&READHOTKEYSET)},
    {17, "HOTKEYSETSEQUAL", Entry(&HOTKEYSETSEQUAL)},
    {18, "WRITEHOTKEYSET", Entry(&WRITEHOTKEYSET)},
    {19, "DEFAULTHOTKEYSET", Entry(&DEFAULTHOTKEYSET)},
    {20, "READSELDRINHOTKEYSET", Entry(&READSELDRINHOTKEYSET)},
    {21, "WRITESELDRINHOTKEYSET", Entry(&WRITESELDRINHOTKEYSET)},
};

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
