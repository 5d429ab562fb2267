#include "formats/module_writer.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "formats/byte_view.h"
#include "formats/module_layout.h"

namespace varnelox::langmodule {
namespace {

// A growing little-endian image.
class ImageBuilder {
  public:
    std::size_t Size() const { return m_bytes.size(); }
    void U8(std::uint8_t value) { m_bytes.push_back(value); }
    void U16(std::uint16_t value) {
        U8(static_cast<std::uint8_t>(value));
        U8(static_cast<std::uint8_t>(value >> 8));
    }
    void U32(std::uint32_t value) {
        U16(static_cast<std::uint16_t>(value));
        U16(static_cast<std::uint16_t>(value >> 16));
    }
    void U64(std::uint64_t value) {
        U32(static_cast<std::uint32_t>(value));
        U32(static_cast<std::uint32_t>(value >> 32));
    }
    void Bytes(const void* data, std::size_t length) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), p, p + length);
    }
    void Zeros(std::size_t count) { m_bytes.resize(m_bytes.size() + count, 0); }
    void PadTo(std::size_t alignment) {
        while (m_bytes.size() % alignment != 0) U8(0);
    }
    void PutU8(std::size_t at, std::uint8_t value) { m_bytes[at] = value; }
    void PutU16(std::size_t at, std::uint16_t value) {
        m_bytes[at] = static_cast<std::uint8_t>(value);
        m_bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
    }
    void PutU32(std::size_t at, std::uint32_t value) {
        PutU16(at, static_cast<std::uint16_t>(value));
        PutU16(at + 2, static_cast<std::uint16_t>(value >> 16));
    }
    std::vector<std::uint8_t> Take() { return std::move(m_bytes); }

  private:
    std::vector<std::uint8_t> m_bytes;
};

using Block = std::array<std::string, kStringsPerBlock>;

// The strings grouped into their blocks of 16, by block number.
std::map<std::uint32_t, Block> GroupIntoBlocks(const StringMap& strings) {
    std::map<std::uint32_t, Block> blocks;
    for (const auto& [wId, text] : strings)
        blocks[StringBlockOf(wId)][wId % kStringsPerBlock] = text;
    return blocks;
}

bool Fail(std::string* pError, std::string message) {
    if (pError) *pError = std::move(message);
    return false;
}

// Each block of strings in its module format's encoding, in block order.
using EncodedBlocks = std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>>;
using BlockEncoder = std::optional<std::vector<std::uint8_t>> (*)(std::uint32_t, const Block&,
                                                                  std::string*);

std::optional<EncodedBlocks> EncodeBlocks(const StringMap& strings, BlockEncoder encode,
                                          std::string* pError) {
    if (strings.empty()) {
        Fail(pError, "no strings to write");
        return std::nullopt;
    }
    EncodedBlocks blocks;
    for (const auto& [nBlock, block] : GroupIntoBlocks(strings)) {
        std::optional<std::vector<std::uint8_t>> data = encode(nBlock, block, pError);
        if (!data) return std::nullopt;
        blocks.emplace_back(nBlock, std::move(*data));
    }
    return blocks;
}

std::string IdText(std::uint32_t nBlock, std::size_t index) {
    return std::to_string((nBlock - kFirstStringBlock) * kStringsPerBlock + index);
}

// A DOS header whose only job is to lead to the new header right after it.
void WriteDosHeader(ImageBuilder& image) {
    constexpr std::uint16_t kHeaderParagraphs = kDosHeaderSize / 16;
    constexpr std::uint32_t kRelocationTableField = 0x18;
    image.Bytes(kDosSignature, sizeof kDosSignature);
    image.U16(kDosHeaderSize);  // bytes in the last page
    image.U16(1);               // pages
    image.U16(0);               // relocations
    image.U16(kHeaderParagraphs);
    image.Zeros(kRelocationTableField - image.Size());
    image.U16(kDosHeaderSize);  // relocation table: at the end, i.e. a new-format file
    image.Zeros(kDosNewHeaderField - image.Size());
    image.U32(kDosHeaderSize);
}

// --- NE --------------------------------------------------------------------------

constexpr std::uint16_t kNeShift = 4;
constexpr char kNeModuleName[] = "VARNELO_";
constexpr char kNeDescription[] = "VARNELOX language module";
constexpr std::size_t kMaxNeStringLength = 0xFF;

void AppendPascalName(ImageBuilder& image, const char* name, std::size_t length) {
    image.U8(static_cast<std::uint8_t>(length));
    image.Bytes(name, length);
    image.U16(0);  // ordinal
}

// One length byte and the characters for each of the 16 entries.
std::optional<std::vector<std::uint8_t>> EncodeNeBlock(std::uint32_t nBlock, const Block& block,
                                                       std::string* pError) {
    std::vector<std::uint8_t> data;
    for (std::size_t i = 0; i < block.size(); ++i) {
        if (block[i].size() > kMaxNeStringLength) {
            Fail(pError, "string " + IdText(nBlock, i) + " is longer than 255 bytes");
            return std::nullopt;
        }
        data.push_back(static_cast<std::uint8_t>(block[i].size()));
        data.insert(data.end(), block[i].begin(), block[i].end());
    }
    return data;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> BuildNeModule(const StringMap& strings,
                                                       std::string* pError) {
    std::optional<EncodedBlocks> encoded = EncodeBlocks(strings, &EncodeNeBlock, pError);
    if (!encoded) return std::nullopt;
    const EncodedBlocks& blocks = *encoded;

    ImageBuilder image;
    WriteDosHeader(image);
    const std::size_t ne = image.Size();
    image.Zeros(kNeHeaderSize);
    image.PutU16(ne, static_cast<std::uint16_t>('N' | ('E' << 8)));
    image.PutU16(ne + kNeFlagsField, kNeLibraryFlag);
    image.PutU16(ne + kNeAlignmentShiftField, kNeShift);
    image.PutU8(ne + kNeTargetOsField, kNeTargetWindows);
    image.PutU16(ne + kNeExpectedVersionField, kNeWindows31);

    auto relative = [&] { return static_cast<std::uint16_t>(image.Size() - ne); };
    // No segments: the segment table is empty and begins where the
    // resource table does.
    image.PutU16(ne + kNeSegmentTableField, relative());
    image.PutU16(ne + kNeResourceTableField, relative());
    image.U16(kNeShift);
    image.U16(kNeIntegerId | kRtString);
    image.U16(static_cast<std::uint16_t>(blocks.size()));
    image.U32(0);
    std::vector<std::size_t> records;
    for (const auto& [nBlock, data] : blocks) {
        records.push_back(image.Size());
        image.U16(0);  // offset and length, filled in once the data is placed
        image.U16(0);
        image.U16(kNeResourceMoveable | kNeResourcePure | kNeResourceDiscardable);
        image.U16(static_cast<std::uint16_t>(kNeIntegerId | nBlock));
        image.U32(0);
    }
    image.U16(kNeEndOfTypes);
    image.U8(0);  // no resource names

    image.PutU16(ne + kNeResidentNamesField, relative());
    AppendPascalName(image, kNeModuleName, sizeof kNeModuleName - 1);
    image.U8(0);
    image.PutU16(ne + kNeModuleRefTableField, relative());  // no module references
    image.PutU16(ne + kNeImportedNamesField, relative());
    image.U8(0);
    image.PutU16(ne + kNeEntryTableField, relative());
    image.PutU16(ne + kNeEntryTableLengthField, 2);
    image.U16(0);  // no entry bundles

    const std::size_t nonResident = image.Size();
    image.PutU32(ne + kNeNonResidentNamesField, static_cast<std::uint32_t>(nonResident));
    AppendPascalName(image, kNeDescription, sizeof kNeDescription - 1);
    image.U8(0);
    image.PutU16(ne + kNeNonResidentSizeField,
                 static_cast<std::uint16_t>(image.Size() - nonResident));

    constexpr std::size_t kUnit = std::size_t{1} << kNeShift;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        image.PadTo(kUnit);
        const std::vector<std::uint8_t>& data = blocks[i].second;
        image.PutU16(records[i] + kNeResourceOffsetField,
                     static_cast<std::uint16_t>(image.Size() / kUnit));
        image.PutU16(records[i] + kNeResourceLengthField,
                     static_cast<std::uint16_t>((data.size() + kUnit - 1) / kUnit));
        image.Bytes(data.data(), data.size());
    }
    image.PadTo(kUnit);
    return image.Take();
}

namespace {

// --- PE --------------------------------------------------------------------------

constexpr std::uint32_t kFileAlignment = 0x200;
constexpr std::uint32_t kSectionAlignment = 0x1000;
constexpr std::uint32_t kResourceRva = kSectionAlignment;  // the only section
constexpr std::uint64_t kPe32PlusImageBase = 0x180000000ull;
constexpr std::uint32_t kPe32ImageBase = 0x10000000u;
constexpr std::uint16_t kSubsystemWindowsGui = 2;
constexpr std::uint16_t kPe32OptionalHeaderSize = 224;
constexpr std::uint16_t kPe32PlusOptionalHeaderSize = 240;
constexpr std::uint16_t kLanguageNeutral = 0;
constexpr std::size_t kMaxPeStringLength = 0xFFFF;
constexpr char kResourceSectionName[8] = {'.', 'r', 's', 'r', 'c', 0, 0, 0};

constexpr std::uint32_t AlignUp(std::uint32_t value, std::uint32_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

// A 16-bit UTF-16 length and the code units for each of the 16 entries.
std::optional<std::vector<std::uint8_t>> EncodePeBlock(std::uint32_t nBlock, const Block& block,
                                                       std::string* pError) {
    ImageBuilder data;
    for (std::size_t i = 0; i < block.size(); ++i) {
        if (block[i].size() > kMaxPeStringLength) {
            Fail(pError, "string " + IdText(nBlock, i) + " is too long");
            return std::nullopt;
        }
        data.U16(static_cast<std::uint16_t>(block[i].size()));
        for (char c : block[i]) {
            std::optional<std::uint16_t> wChar =
                UnicodeFromWindows1252(static_cast<std::uint8_t>(c));
            if (!wChar) {
                Fail(pError, "string " + IdText(nBlock, i) +
                                 " holds a byte that Windows-1252 leaves undefined");
                return std::nullopt;
            }
            data.U16(*wChar);
        }
    }
    return data.Take();
}

// The .rsrc section, laid out for the given RVA: the three directory
// levels, then the data entries, then the blocks.
std::vector<std::uint8_t> BuildResourceSection(
    const std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>>& blocks) {
    const std::uint32_t nBlocks = static_cast<std::uint32_t>(blocks.size());
    const std::uint32_t nameDirectory = kDirectoryHeaderSize + kDirectoryEntrySize;
    const std::uint32_t firstLanguageDirectory =
        nameDirectory + kDirectoryHeaderSize + nBlocks * kDirectoryEntrySize;
    const std::uint32_t languageDirectorySize = kDirectoryHeaderSize + kDirectoryEntrySize;
    const std::uint32_t firstDataEntry = firstLanguageDirectory + nBlocks * languageDirectorySize;
    std::uint32_t dataOffset = firstDataEntry + nBlocks * kDataEntrySize;

    auto directoryHeader = [](ImageBuilder& out, std::uint16_t nIdEntries) {
        out.U32(0);  // characteristics
        out.U32(0);  // time stamp
        out.U32(0);  // version
        out.U16(0);  // named entries
        out.U16(nIdEntries);
    };

    ImageBuilder section;
    directoryHeader(section, 1);
    section.U32(kRtString);
    section.U32(kHighBit | nameDirectory);
    directoryHeader(section, static_cast<std::uint16_t>(nBlocks));
    for (std::uint32_t i = 0; i < nBlocks; ++i) {
        section.U32(blocks[i].first);  // ascending, as the format requires
        section.U32(kHighBit | (firstLanguageDirectory + i * languageDirectorySize));
    }
    for (std::uint32_t i = 0; i < nBlocks; ++i) {
        directoryHeader(section, 1);
        section.U32(kLanguageNeutral);
        section.U32(firstDataEntry + i * kDataEntrySize);
    }
    for (const auto& block : blocks) {
        dataOffset = AlignUp(dataOffset, 4);
        section.U32(kResourceRva + dataOffset);
        section.U32(static_cast<std::uint32_t>(block.second.size()));
        section.U32(0);  // code page
        section.U32(0);
        dataOffset += static_cast<std::uint32_t>(block.second.size());
    }
    for (const auto& block : blocks) {
        section.PadTo(4);
        section.Bytes(block.second.data(), block.second.size());
    }
    return section.Take();
}

}  // namespace

std::optional<std::vector<std::uint8_t>> BuildPeModule(const StringMap& strings, PeKind kind,
                                                       std::string* pError) {
    std::optional<EncodedBlocks> encoded = EncodeBlocks(strings, &EncodePeBlock, pError);
    if (!encoded) return std::nullopt;
    const EncodedBlocks& blocks = *encoded;
    const std::vector<std::uint8_t> resources = BuildResourceSection(blocks);
    const std::uint32_t nResourceSize = static_cast<std::uint32_t>(resources.size());
    const std::uint32_t nRawSize = AlignUp(nResourceSize, kFileAlignment);
    const bool bPlus = kind == PeKind::kPe32Plus;
    const std::uint16_t wOptionalSize =
        bPlus ? kPe32PlusOptionalHeaderSize : kPe32OptionalHeaderSize;

    ImageBuilder image;
    WriteDosHeader(image);
    image.Bytes(kPeSignature, sizeof kPeSignature);
    image.U16(bPlus ? kMachineAmd64 : kMachineI386);
    image.U16(1);  // sections
    image.U32(0);  // time stamp
    image.U32(0);  // symbol table
    image.U32(0);  // symbols
    image.U16(wOptionalSize);
    image.U16(kImageExecutable | kImageDll |
              (bPlus ? kImageLargeAddressAware : kImage32BitMachine));

    const std::size_t optionalHeader = image.Size();
    const std::uint32_t nHeadersSize =
        AlignUp(static_cast<std::uint32_t>(optionalHeader + wOptionalSize + kSectionHeaderSize),
                kFileAlignment);
    image.U16(bPlus ? kPe32PlusMagic : kPe32Magic);
    image.U8(2);  // linker version
    image.U8(0);
    image.U32(0);         // size of code
    image.U32(nRawSize);  // size of initialized data
    image.U32(0);         // size of uninitialized data
    image.U32(0);         // entry point: none, the module holds no code
    image.U32(0);         // base of code
    if (bPlus) {
        image.U64(kPe32PlusImageBase);
    } else {
        image.U32(0);  // base of data
        image.U32(kPe32ImageBase);
    }
    image.U32(kSectionAlignment);
    image.U32(kFileAlignment);
    image.U16(4);  // operating system version
    image.U16(0);
    image.U16(0);  // image version
    image.U16(0);
    image.U16(4);  // subsystem version
    image.U16(0);
    image.U32(0);  // Win32 version value
    image.U32(kResourceRva + AlignUp(nResourceSize, kSectionAlignment));
    image.U32(nHeadersSize);
    image.U32(0);  // checksum
    image.U16(kSubsystemWindowsGui);
    image.U16(0);  // DLL characteristics
    constexpr std::uint32_t kStackReserve = 0x100000, kStackCommit = 0x1000;
    constexpr std::uint32_t kHeapReserve = 0x100000, kHeapCommit = 0x1000;
    for (std::uint32_t value : {kStackReserve, kStackCommit, kHeapReserve, kHeapCommit}) {
        if (bPlus)
            image.U64(value);
        else
            image.U32(value);
    }
    image.U32(0);  // loader flags
    image.U32(kDataDirectoryCount);
    for (std::uint32_t i = 0; i < kDataDirectoryCount; ++i) {
        image.U32(i == kResourceDirectoryIndex ? kResourceRva : 0);
        image.U32(i == kResourceDirectoryIndex ? nResourceSize : 0);
    }

    image.Bytes(kResourceSectionName, sizeof kResourceSectionName);
    image.U32(nResourceSize);
    image.U32(kResourceRva);
    image.U32(nRawSize);
    image.U32(nHeadersSize);  // raw data right after the headers
    image.U32(0);             // relocations
    image.U32(0);             // line numbers
    image.U16(0);
    image.U16(0);
    image.U32(kSectionInitializedData | kSectionMemoryRead);

    image.Zeros(nHeadersSize - image.Size());
    image.Bytes(resources.data(), resources.size());
    image.PadTo(kFileAlignment);
    return image.Take();
}

std::optional<std::vector<std::uint8_t>> BuildModule(ModuleFormat format, const StringMap& strings,
                                                     std::string* pError) {
    return format == ModuleFormat::kNe ? BuildNeModule(strings, pError)
                                       : BuildPeModule(strings, PeKind::kPe32Plus, pError);
}

bool WriteModuleFile(const std::string& path, const std::vector<std::uint8_t>& image,
                     std::string* pError) {
    // The error is the system's reason alone: the caller names the file.
    errno = 0;
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return Fail(pError, std::strerror(errno));
    const bool bWritten = std::fwrite(image.data(), 1, image.size(), out) == image.size();
    const int nWriteError = errno;
    const bool bClosed = std::fclose(out) == 0;
    if (!bWritten || !bClosed)
        return Fail(pError, std::strerror(!bWritten && nWriteError != 0 ? nWriteError
                                          : errno != 0                  ? errno
                                                                        : EIO));
    return true;
}

bool WriteModuleFile(const std::string& path, ModuleFormat format, const StringMap& strings,
                     std::string* pError) {
    std::optional<std::vector<std::uint8_t>> image = BuildModule(format, strings, pError);
    return image && WriteModuleFile(path, *image, pError);
}

}  // namespace varnelox::langmodule
