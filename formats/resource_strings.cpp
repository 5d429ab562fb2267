/*
 * Reads the string table out of a Windows module image, 16-bit NE or PE, into a map from id to
 * text. A parser made for each image first finds the string blocks, noting the file region of each
 * structure it reads, then refuses the image if regions overlap, and only then decodes the blocks.
 * The format decides how blocks are found and how a string is stored; the rest is shared. A
 * structure that fails its checks makes the whole image fail, so a caller does not get half a
 * table. The result owns its text and does not need the image afterwards.
 */
#include "formats/resource_strings.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <vector>

#include "formats/byte_view.h"
#include "formats/module_layout.h"

namespace varnelox::langmodule {

// Walks the resource table of one image, collecting its string blocks.
// Every structure that is read, and every block's data, is recorded as a
// region of the file: regions that overlap mean a damaged or hostile
// module, and refusing them also bounds the work to the file's size.
class ResourceStringsParser {
  public:
    explicit ResourceStringsParser(std::span<const std::uint8_t> image) : m_image(image) {}

    // To be called once per parser, since the lists it fills are not cleared.
    std::optional<ResourceStrings> Parse() {
        std::optional<std::uint32_t> newHeader = NewHeaderOffset();
        if (!newHeader) return std::nullopt;
        ResourceStrings result;
        bool bParsed = false;
        if (HasSignature(*newHeader, kNeSignature, sizeof kNeSignature)) {
            result.m_format = ModuleFormat::kNe;
            bParsed = CollectNeBlocks(*newHeader);
        } else if (HasSignature(*newHeader, kPeSignature, sizeof kPeSignature)) {
            result.m_format = ModuleFormat::kPe;
            bParsed = CollectPeBlocks(*newHeader);
        }
        // No blocks counts as failure too: a module without a string table gives nullopt, just as
        // a damaged one does.
        if (!bParsed || m_blocks.empty() || RegionsOverlap()) return std::nullopt;
        // Decoding comes after the overlap test, so no byte of the file is decoded for two blocks.
        for (const Block& block : m_blocks) {
            if (!DecodeBlock(result.m_format, block, result.m_strings)) return std::nullopt;
        }
        return result;
    }

  private:
    // Counted in bytes from the start of the file. The fields are 64 bits wide so that sums of
    // 32-bit values from the file do not wrap.
    struct Region {
        std::uint64_t offset;
        std::uint64_t length;
    };
    // wNumber is the resource id of the block, from which DecodeBlock works out the string ids.
    struct Block {
        std::uint16_t wNumber;
        Region data;
    };

    std::optional<std::uint32_t> NewHeaderOffset() const {
        if (!HasSignature(0, kDosSignature, sizeof kDosSignature)) return std::nullopt;
        return m_image.U32(kDosNewHeaderField);
    }

    // Data may be used only behind Holds, so an offset beyond the file gives false here.
    bool HasSignature(std::uint64_t offset, const char* signature, std::size_t length) const {
        if (!m_image.Holds(offset, length)) return false;
        return std::equal(signature, signature + length, m_image.Data(offset),
                          [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
    }

    // True when the block number can hold string ids and was not seen yet;
    // a later block of the same number would never be found, so it is left.
    bool WantsBlock(std::uint32_t nNumber) const {
        // For PE the number comes in with 32 bits; this range test runs before AddBlock cuts it to
        // 16.
        if (nNumber < kFirstStringBlock || nNumber > kLastStringBlock) return false;
        return std::none_of(m_blocks.begin(), m_blocks.end(),
                            [&](const Block& b) { return b.wNumber == nNumber; });
    }

    // The caller must have checked that data lies in the file; RegionsOverlap and DecodeBlock rely
    // on it. The region goes into both lists so that blocks are tested against each other and
    // against the tables.
    void AddBlock(std::uint32_t nNumber, Region data) {
        m_blocks.push_back({static_cast<std::uint16_t>(nNumber), data});
        m_regions.push_back(data);
    }

    bool RegionsOverlap() {
        // After sorting, comparing neighbours is enough: if each region ends by the start of the
        // next, no two can overlap.
        std::sort(m_regions.begin(), m_regions.end(),
                  [](const Region& a, const Region& b) { return a.offset < b.offset; });
        for (std::size_t i = 1; i < m_regions.size(); ++i) {
            // Both regions were checked to lie in the file: no overflow.
            if (m_regions[i - 1].offset + m_regions[i - 1].length > m_regions[i].offset)
                return true;
        }
        return false;
    }

    // --- NE ------------------------------------------------------------------

    bool CollectNeBlocks(std::uint64_t neHeader) {
        // Both fields are offsets from the NE header, not from the start of the file.
        std::optional<std::uint16_t> tableField = m_image.U16(neHeader + kNeResourceTableField);
        std::optional<std::uint16_t> endField = m_image.U16(neHeader + kNeResidentNamesField);
        if (!tableField || !endField) return false;
        // The table lies after the fixed header and ends where the
        // resident-name table begins.
        if (*tableField < kNeHeaderSize || *endField <= *tableField) return false;
        const std::uint64_t tableStart = neHeader + *tableField;
        // Above zero thanks to the test before it; a negative difference would turn into a huge
        // unsigned length.
        const std::uint64_t tableLength = *endField - *tableField;
        if (!m_image.Holds(tableStart, tableLength)) return false;
        // The table counts as one region, so a block whose data points into it is refused.
        m_regions.push_back({tableStart, tableLength});
        // A view of its own makes reads stop at the end of the table, even where the file goes on.
        ByteView table(std::span(m_image.Data(tableStart), static_cast<std::size_t>(tableLength)));

        // The table opens with the power of two by which its offsets and lengths are scaled. It is
        // limited before use, as a shift by 64 or more is undefined.
        std::optional<std::uint16_t> shift = table.U16(0);
        if (!shift || *shift > kNeMaxAlignmentShift) return false;

        std::uint64_t pos = kNeAlignmentShiftSize;
        // Ends for any input: each round moves pos forward by at least one type record, and the
        // table is finite.
        for (;;) {
            std::optional<std::uint16_t> typeId = table.U16(pos);
            if (!typeId) return false;  // no end marker inside the table
            if (*typeId == kNeEndOfTypes) return true;
            std::optional<std::uint16_t> count = table.U16(pos + kNeTypeCountField);
            // Covers the type record and all its resource records at once, which is why AddNeBlock
            // can read its fields without testing them.
            if (!count || !table.Holds(pos, kNeTypeRecordSize +
                                                std::uint64_t{*count} * kNeResourceRecordSize))
                return false;
            pos += kNeTypeRecordSize;
            // Records of other types are stepped over as well, so that pos ends on the next type.
            for (std::uint16_t i = 0; i < *count; ++i, pos += kNeResourceRecordSize) {
                if (*typeId == (kNeIntegerId | kRtString) && !AddNeBlock(table, pos, *shift))
                    return false;
            }
        }
    }

    // Returns true also for a record it passes over; false means the block's data lies outside the
    // file and fails the image.
    bool AddNeBlock(const ByteView& table, std::uint64_t record, std::uint16_t shift) {
        const std::uint16_t wOffset = *table.U16(record + kNeResourceOffsetField);
        const std::uint16_t wLength = *table.U16(record + kNeResourceLengthField);
        const std::uint16_t wId = *table.U16(record + kNeResourceIdField);
        if ((wId & kNeIntegerId) == 0) return true;  // a named table: LoadString never sees it
        const std::uint32_t nNumber = wId & ~kNeIntegerId;
        if (!WantsBlock(nNumber)) return true;
        // Offset and length are both scaled: with a shift of 4, offset 0x123 and length 3 give 48
        // bytes at 0x1230. The length may therefore include padding.
        const Region data{std::uint64_t{wOffset} << shift, std::uint64_t{wLength} << shift};
        if (!m_image.Holds(data.offset, data.length)) return false;
        AddBlock(nNumber, data);
        return true;
    }

    // --- PE ------------------------------------------------------------------

    struct Section {
        std::uint32_t nVirtualAddress;
        std::uint32_t nMappedSize;  // bytes of the section that the file holds
        std::uint32_t nRawOffset;
    };

    // Follows the headers in file order: signature, COFF header, optional header, section table.
    // The sections must be read before MapRva can turn the resource address into a file offset.
    bool CollectPeBlocks(std::uint64_t peHeader) {
        const std::uint64_t fileHeader = peHeader + sizeof kPeSignature;
        const std::uint64_t optionalHeader = fileHeader + kCoffFileHeaderSize;
        std::optional<std::uint16_t> sectionCount =
            m_image.U16(fileHeader + kCoffSectionCountField);
        std::optional<std::uint16_t> optionalSize =
            m_image.U16(fileHeader + kCoffOptionalHeaderSizeField);
        std::optional<std::uint16_t> magic = m_image.U16(optionalHeader);
        if (!sectionCount || !optionalSize || !magic) return false;

        // The directory fields lie at different offsets in PE32 and PE32+, because some fields
        // before them are wider in PE32+.
        std::uint64_t directoryCountField = 0;
        std::uint64_t directoriesField = 0;
        if (*magic == kPe32Magic) {
            directoryCountField = kPe32DirectoryCountField;
            directoriesField = kPe32DirectoriesField;
        } else if (*magic == kPe32PlusMagic) {
            directoryCountField = kPe32PlusDirectoryCountField;
            directoriesField = kPe32PlusDirectoriesField;
        } else {
            return false;
        }
        const std::uint64_t resourceDirectory =
            directoriesField + std::uint64_t{kResourceDirectoryIndex} * kDataDirectorySize;
        // The optional header must reach past the resource entry; otherwise the bytes read there
        // would belong to the section table.
        if (*optionalSize < resourceDirectory + kDataDirectorySize) return false;
        std::optional<std::uint32_t> directoryCount =
            m_image.U32(optionalHeader + directoryCountField);
        std::optional<std::uint32_t> resourceRva = m_image.U32(optionalHeader + resourceDirectory);
        if (!directoryCount || !resourceRva) return false;
        // A count equal to the index still means the entry is absent: entries are numbered from 0.
        // An address of 0 marks an empty entry.
        if (*directoryCount <= kResourceDirectoryIndex || *resourceRva == 0) return false;

        // The section table begins where the header's own size field says, not after a fixed
        // length.
        if (!ReadSections(optionalHeader + *optionalSize, *sectionCount)) return false;
        std::optional<Region> tree = MapRva(*resourceRva, 0);
        if (!tree) return false;
        // The tree's own offsets are relative to its start and may reach to
        // the end of the section's data in the file.
        ByteView treeView(
            std::span(m_image.Data(tree->offset), static_cast<std::size_t>(tree->length)));
        return CollectPeStringBlocks(treeView, tree->offset);
    }

    bool ReadSections(std::uint64_t table, std::uint16_t count) {
        // One test for the whole table; the reads in the loop depend on it.
        if (!m_image.Holds(table, std::uint64_t{count} * kSectionHeaderSize)) return false;
        for (std::uint16_t i = 0; i < count; ++i) {
            const std::uint64_t header = table + std::uint64_t{i} * kSectionHeaderSize;
            const std::uint32_t nVirtualSize = *m_image.U32(header + kSectionVirtualSizeField);
            const std::uint32_t nRawSize = *m_image.U32(header + kSectionRawSizeField);
            // Past the raw data the section is zero fill; past the virtual
            // size the raw data is padding that is never mapped.
            const std::uint32_t nMapped =
                nVirtualSize == 0 ? nRawSize : std::min(nVirtualSize, nRawSize);
            // A virtual size of 0x3000 with raw size 0x2000 gives 0x2000 mapped bytes, and so does
            // the reverse.
            m_sections.push_back({*m_image.U32(header + kSectionVirtualAddressField), nMapped,
                                  *m_image.U32(header + kSectionRawOffsetField)});
        }
        return true;
    }

    // The file region of [rva, rva + length) when one section's file data
    // holds all of it. With length 0, the region runs to the end of that
    // section's data.
    std::optional<Region> MapRva(std::uint32_t rva, std::uint32_t length) const {
        // With a section at address 0x5000, file offset 0x1200 and 0x800 mapped bytes, address
        // 0x5010 and length 0x20 give into 0x10, available 0x7F0 and the region 0x20 at 0x1210.
        for (const Section& section : m_sections) {
            if (rva < section.nVirtualAddress) continue;
            const std::uint64_t into = std::uint64_t{rva} - section.nVirtualAddress;
            if (into >= section.nMappedSize) continue;
            const std::uint64_t available = section.nMappedSize - into;
            const std::uint64_t wanted = length == 0 ? available : length;
            // The first section that holds rva decides; data running past its end is refused and
            // not continued in another section.
            if (wanted > available) return std::nullopt;
            const Region region{std::uint64_t{section.nRawOffset} + into, wanted};
            // The section header's offset is itself read from the file and may point past its end.
            if (!m_image.Holds(region.offset, region.length)) return std::nullopt;
            return region;
        }
        return std::nullopt;
    }

    // The high bit of nId marks a name instead of a number. The high bit of nTarget marks a
    // further directory, and the other bits are an offset from the start of the tree.
    struct DirectoryEntry {
        std::uint32_t nId;
        std::uint32_t nTarget;
    };

    // The entries of the directory at offset (relative to the tree), or
    // nullopt when the directory does not fit. The directory is recorded as
    // a region of the file.
    std::optional<std::vector<DirectoryEntry>> ReadDirectory(const ByteView& tree,
                                                             std::uint64_t treeStart,
                                                             std::uint32_t offset) {
        // Widened before the addition, so an offset near the 32-bit limit cannot wrap.
        std::optional<std::uint16_t> named =
            tree.U16(std::uint64_t{offset} + kDirectoryNamedCountField);
        std::optional<std::uint16_t> ids = tree.U16(std::uint64_t{offset} + kDirectoryIdCountField);
        if (!named || !ids) return std::nullopt;
        const std::uint64_t count = std::uint64_t{*named} + *ids;
        const std::uint64_t size = kDirectoryHeaderSize + count * kDirectoryEntrySize;
        // Tested before the reserve below, so a false count cannot ask for more memory than the
        // tree's size warrants.
        if (!tree.Holds(offset, size)) return std::nullopt;
        // A directory reached twice is recorded twice, and RegionsOverlap then refuses the image.
        m_regions.push_back({treeStart + offset, size});
        std::vector<DirectoryEntry> entries;
        entries.reserve(static_cast<std::size_t>(count));
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint64_t entry = offset + kDirectoryHeaderSize + i * kDirectoryEntrySize;
            entries.push_back({*tree.U32(entry), *tree.U32(entry + 4)});
        }
        return entries;
    }

    static bool IsName(std::uint32_t nId) { return (nId & kHighBit) != 0; }
    static bool IsSubdirectory(std::uint32_t nTarget) { return (nTarget & kHighBit) != 0; }
    static std::uint32_t TargetOffset(std::uint32_t nTarget) { return nTarget & ~kHighBit; }

    // Type, name, language: the tree has exactly three levels, so each level
    // is read by its own step and a directory that points back at another
    // cannot make the walk loop.
    bool CollectPeStringBlocks(const ByteView& tree, std::uint64_t treeStart) {
        // The root directory lies at offset 0 of the tree.
        std::optional<std::vector<DirectoryEntry>> types = ReadDirectory(tree, treeStart, 0);
        if (!types) return false;
        auto stringType = std::find_if(types->begin(), types->end(),
                                       [](const DirectoryEntry& e) { return e.nId == kRtString; });
        // Success with no blocks, which Parse then turns into nullopt.
        if (stringType == types->end()) return true;  // no string table
        if (!IsSubdirectory(stringType->nTarget)) return false;

        std::optional<std::vector<DirectoryEntry>> names =
            ReadDirectory(tree, treeStart, TargetOffset(stringType->nTarget));
        if (!names) return false;
        for (const DirectoryEntry& name : *names) {
            // Named and repeated blocks are passed over without reading their directories, so
            // damage there goes unnoticed.
            if (IsName(name.nId) || !WantsBlock(name.nId)) continue;
            if (!IsSubdirectory(name.nTarget)) return false;
            if (!AddPeBlock(tree, treeStart, name.nId, TargetOffset(name.nTarget))) return false;
        }
        return true;
    }

    // Reads the language level and the data entry below it. A block has one text here: the first
    // language listed is taken and the others are ignored.
    bool AddPeBlock(const ByteView& tree, std::uint64_t treeStart, std::uint32_t nNumber,
                    std::uint32_t languagesOffset) {
        std::optional<std::vector<DirectoryEntry>> languages =
            ReadDirectory(tree, treeStart, languagesOffset);
        if (!languages || languages->empty()) return false;
        const DirectoryEntry& first = languages->front();
        if (IsSubdirectory(first.nTarget)) return false;  // a fourth level
        // The high bit is known to be clear, so the target is the plain offset of the data entry.
        const std::uint64_t dataEntry = first.nTarget;
        if (!tree.Holds(dataEntry, kDataEntrySize)) return false;
        m_regions.push_back({treeStart + dataEntry, kDataEntrySize});
        // An address in the loaded image, unlike the offsets within the tree, so it has to go
        // through MapRva.
        const std::uint32_t nDataRva = *tree.U32(dataEntry + kDataEntryRvaField);
        const std::uint32_t nDataSize = *tree.U32(dataEntry + kDataEntrySizeField);
        // Must be refused before MapRva, where a length of 0 means everything up to the end of the
        // section.
        if (nDataSize == 0) return false;
        std::optional<Region> data = MapRva(nDataRva, nDataSize);
        if (!data) return false;
        AddBlock(nNumber, *data);
        return true;
    }

    // --- String blocks --------------------------------------------------------

    bool DecodeBlock(ModuleFormat format, const Block& block,
                     std::map<std::uint16_t, std::string>& strings) const {
        ByteView data(std::span(m_image.Data(block.data.offset),
                                static_cast<std::size_t>(block.data.length)));
        // A Windows string block holds 16 strings and blocks count from 1, so block 7 starts at id
        // (7 - 1) * 16 = 96.
        const std::uint32_t firstId =
            (std::uint32_t{block.wNumber} - kFirstStringBlock) * kStringsPerBlock;
        // Entries carry no index and their place gives the id, so empty ones must be read as well.
        // The readers move pos on through the reference.
        std::uint64_t pos = 0;
        for (std::uint32_t i = 0; i < kStringsPerBlock; ++i) {
            std::string text;
            const bool bRead = format == ModuleFormat::kNe ? ReadNeString(data, pos, text)
                                                           : ReadPeString(data, pos, text);
            // A block that ends before its last entry fails the image; bytes left over after it
            // are not looked at.
            if (!bRead) return false;
            // An empty entry is an id the module does not have.
            if (!text.empty())
                strings.emplace(static_cast<std::uint16_t>(firstId + i), std::move(text));
        }
        return true;
    }

    // A length byte, then that many characters, copied as they are: 02 4F 4B gives "OK" and moves
    // pos by 3.
    static bool ReadNeString(const ByteView& data, std::uint64_t& pos, std::string& text) {
        std::optional<std::uint8_t> length = data.U8(pos);
        if (!length || !data.Holds(pos + 1, *length)) return false;
        text.assign(reinterpret_cast<const char*>(data.Data(pos + 1)), *length);
        pos += 1 + std::uint64_t{*length};
        return true;
    }

    // The length counts 16-bit units, not bytes: 02 00 4F 00 4B 00 gives "OK" and moves pos by 6.
    static bool ReadPeString(const ByteView& data, std::uint64_t& pos, std::string& text) {
        std::optional<std::uint16_t> length = data.U16(pos);
        if (!length || !data.Holds(pos + 2, std::uint64_t{*length} * 2)) return false;
        pos += 2;
        const std::uint64_t end = pos + std::uint64_t{*length} * 2;
        // An upper bound: each unit gives at most one character, and a surrogate pair gives one
        // for two units.
        text.reserve(*length);
        while (pos < end) {
            const std::uint16_t wUnit = *data.U16(pos);
            pos += 2;
            // The test against end keeps a high surrogate in last place from pairing with the
            // length word of the next string.
            if (IsHighSurrogate(wUnit) && pos < end && IsLowSurrogate(*data.U16(pos))) {
                pos += 2;  // one character beyond the code page: one "?"
                text.push_back(kUnmappable);
                continue;
            }
            // A surrogate without its partner is no character and is not looked up; it becomes a
            // single "?".
            std::optional<std::uint8_t> byChar = IsHighSurrogate(wUnit) || IsLowSurrogate(wUnit)
                                                     ? std::nullopt
                                                     : Windows1252FromUnicode(wUnit);
            text.push_back(byChar ? static_cast<char>(*byChar) : kUnmappable);
        }
        return true;
    }

    static bool IsHighSurrogate(std::uint16_t w) { return w >= 0xD800 && w <= 0xDBFF; }
    static bool IsLowSurrogate(std::uint16_t w) { return w >= 0xDC00 && w <= 0xDFFF; }

    static constexpr char kUnmappable = '?';

    ByteView m_image;
    // Filled for PE only, by ReadSections.
    std::vector<Section> m_sections;
    std::vector<Block> m_blocks;
    // RegionsOverlap sorts this list, so its order of discovery is lost afterwards.
    std::vector<Region> m_regions;
};

std::optional<ResourceStrings> ResourceStrings::FromImage(std::span<const std::uint8_t> image) {
    return ResourceStringsParser(image).Parse();
}

std::optional<ResourceStrings> ResourceStrings::FromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    // tellg gives -1 on failure, which the test below refuses together with files that are too
    // large, before memory is taken for them.
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<std::uint64_t>(size) > kMaxModuleFileSize) return std::nullopt;
    in.seekg(0, std::ios::beg);
    std::vector<std::uint8_t> image(static_cast<std::size_t>(size));
    // An empty file skips the read and fails later, for lack of a DOS signature.
    if (size > 0 && !in.read(reinterpret_cast<char*>(image.data()), size)) return std::nullopt;
    return FromImage(image);
}

// The pointer leads into this object and is valid only as long as the object keeps the entry. It
// is null for an id not in the module, and also for one whose text is empty, as those are not
// stored.
const std::string* ResourceStrings::Find(std::uint16_t wId) const {
    auto it = m_strings.find(wId);
    return it == m_strings.end() ? nullptr : &it->second;
}

}  // namespace varnelox::langmodule
