// Field offsets and constants of the NE and PE module formats, as far as
// the resource reader and the module writer need them. Offsets of header
// fields are relative to the start of the header they belong to.
#ifndef VARNELOX_FORMATS_MODULE_LAYOUT_H
#define VARNELOX_FORMATS_MODULE_LAYOUT_H

#include <cstdint>

namespace varnelox::langmodule {

// Largest module file read: language modules are a few kilobytes.
constexpr std::uint64_t kMaxModuleFileSize = 64ull * 1024 * 1024;

// --- String tables ----------------------------------------------------------
constexpr std::uint32_t kRtString = 6;
constexpr std::uint32_t kStringsPerBlock = 16;
// String id N lives in block (N >> 4) + 1, so blocks 1 to 4096 hold every id.
constexpr std::uint32_t kFirstStringBlock = 1;
constexpr std::uint32_t kLastStringBlock = 0x10000 / kStringsPerBlock;
constexpr std::uint32_t StringBlockOf(std::uint16_t wId) {
    return (wId >> 4) + kFirstStringBlock;
}

// --- DOS header ---------------------------------------------------------------
constexpr char kDosSignature[2] = {'M', 'Z'};
constexpr std::uint32_t kDosNewHeaderField = 0x3C;
constexpr std::uint32_t kDosHeaderSize = 0x40;

// --- NE -------------------------------------------------------------------------
constexpr char kNeSignature[2] = {'N', 'E'};
constexpr std::uint32_t kNeHeaderSize = 0x40;
constexpr std::uint32_t kNeEntryTableField = 0x04;
constexpr std::uint32_t kNeEntryTableLengthField = 0x06;
constexpr std::uint32_t kNeFlagsField = 0x0C;
constexpr std::uint32_t kNeNonResidentSizeField = 0x20;
constexpr std::uint32_t kNeSegmentTableField = 0x22;
constexpr std::uint32_t kNeResourceTableField = 0x24;
constexpr std::uint32_t kNeResidentNamesField = 0x26;
constexpr std::uint32_t kNeModuleRefTableField = 0x28;
constexpr std::uint32_t kNeImportedNamesField = 0x2A;
constexpr std::uint32_t kNeNonResidentNamesField = 0x2C;  // from the start of the file
constexpr std::uint32_t kNeAlignmentShiftField = 0x32;
constexpr std::uint32_t kNeTargetOsField = 0x36;
constexpr std::uint32_t kNeExpectedVersionField = 0x3E;
constexpr std::uint16_t kNeLibraryFlag = 0x8000;
constexpr std::uint8_t kNeTargetWindows = 2;
constexpr std::uint16_t kNeWindows31 = 0x030A;

// Resource table: alignment shift, type records, a zero type id.
constexpr std::uint32_t kNeAlignmentShiftSize = 2;
constexpr std::uint16_t kNeMaxAlignmentShift = 15;
constexpr std::uint16_t kNeEndOfTypes = 0;
constexpr std::uint32_t kNeTypeCountField = 2;
constexpr std::uint32_t kNeTypeRecordSize = 8;
constexpr std::uint32_t kNeResourceOffsetField = 0;
constexpr std::uint32_t kNeResourceLengthField = 2;
constexpr std::uint32_t kNeResourceFlagsField = 4;
constexpr std::uint32_t kNeResourceIdField = 6;
constexpr std::uint32_t kNeResourceRecordSize = 12;
constexpr std::uint16_t kNeIntegerId = 0x8000;
constexpr std::uint16_t kNeResourceMoveable = 0x0010;
constexpr std::uint16_t kNeResourcePure = 0x0020;
constexpr std::uint16_t kNeResourceDiscardable = 0x1000;

// --- PE ---------------------------------------------------------------------------
constexpr char kPeSignature[4] = {'P', 'E', '\0', '\0'};
constexpr std::uint32_t kCoffFileHeaderSize = 20;
constexpr std::uint32_t kCoffMachineField = 0;
constexpr std::uint32_t kCoffSectionCountField = 2;
constexpr std::uint32_t kCoffOptionalHeaderSizeField = 16;
constexpr std::uint32_t kCoffCharacteristicsField = 18;
constexpr std::uint16_t kMachineI386 = 0x014C;
constexpr std::uint16_t kMachineAmd64 = 0x8664;
constexpr std::uint16_t kImageExecutable = 0x0002;
constexpr std::uint16_t kImageLargeAddressAware = 0x0020;
constexpr std::uint16_t kImage32BitMachine = 0x0100;
constexpr std::uint16_t kImageDll = 0x2000;

constexpr std::uint16_t kPe32Magic = 0x10B;
constexpr std::uint16_t kPe32PlusMagic = 0x20B;
constexpr std::uint32_t kPe32DirectoryCountField = 92;
constexpr std::uint32_t kPe32DirectoriesField = 96;
constexpr std::uint32_t kPe32PlusDirectoryCountField = 108;
constexpr std::uint32_t kPe32PlusDirectoriesField = 112;
constexpr std::uint32_t kDataDirectorySize = 8;
constexpr std::uint32_t kDataDirectoryCount = 16;
constexpr std::uint32_t kResourceDirectoryIndex = 2;

constexpr std::uint32_t kSectionHeaderSize = 40;
constexpr std::uint32_t kSectionVirtualSizeField = 8;
constexpr std::uint32_t kSectionVirtualAddressField = 12;
constexpr std::uint32_t kSectionRawSizeField = 16;
constexpr std::uint32_t kSectionRawOffsetField = 20;
constexpr std::uint32_t kSectionCharacteristicsField = 36;
constexpr std::uint32_t kSectionInitializedData = 0x00000040;
constexpr std::uint32_t kSectionMemoryRead = 0x40000000;

// Resource tree: directories of 16 bytes followed by 8-byte entries; the
// high bit of an entry's id marks a name, of its target a subdirectory.
constexpr std::uint32_t kDirectoryHeaderSize = 16;
constexpr std::uint32_t kDirectoryNamedCountField = 12;
constexpr std::uint32_t kDirectoryIdCountField = 14;
constexpr std::uint32_t kDirectoryEntrySize = 8;
constexpr std::uint32_t kHighBit = 0x80000000u;
constexpr std::uint32_t kDataEntrySize = 16;
constexpr std::uint32_t kDataEntryRvaField = 0;
constexpr std::uint32_t kDataEntrySizeField = 4;
constexpr std::uint32_t kDataEntryCodePageField = 8;

}  // namespace varnelox::langmodule

#endif  // VARNELOX_FORMATS_MODULE_LAYOUT_H
