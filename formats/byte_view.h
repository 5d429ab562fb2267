// Bounds-checked little-endian reads from a file image, and the
// Windows-1252 code page shared by the module reader and writer.
#ifndef VARNELOX_FORMATS_BYTE_VIEW_H
#define VARNELOX_FORMATS_BYTE_VIEW_H

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace varnelox::langmodule {

// A read-only window on bytes. Every read names an absolute offset and
// fails (nullopt / false) instead of reaching past the end; offsets are
// 64-bit so that adding two 32-bit file fields can never wrap.
class ByteView {
  public:
    explicit ByteView(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    std::uint64_t Size() const { return m_bytes.size(); }

    // True when [offset, offset + length) lies inside the view.
    bool Holds(std::uint64_t offset, std::uint64_t length) const {
        return offset <= Size() && length <= Size() - offset;
    }

    std::optional<std::uint8_t> U8(std::uint64_t offset) const {
        if (!Holds(offset, 1)) return std::nullopt;
        return m_bytes[static_cast<std::size_t>(offset)];
    }
    std::optional<std::uint16_t> U16(std::uint64_t offset) const {
        if (!Holds(offset, 2)) return std::nullopt;
        const std::uint8_t* p = Data(offset);
        return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    }
    std::optional<std::uint32_t> U32(std::uint64_t offset) const {
        if (!Holds(offset, 4)) return std::nullopt;
        const std::uint8_t* p = Data(offset);
        return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
               (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    }

    // The bytes at [offset, offset + length); only after Holds() said yes.
    const std::uint8_t* Data(std::uint64_t offset) const {
        return m_bytes.data() + static_cast<std::size_t>(offset);
    }

  private:
    std::span<const std::uint8_t> m_bytes;
};

// The Windows-1252 byte of a UTF-16 code unit outside the surrogate range,
// or nullopt when the code page has no such character. The five bytes the
// code page leaves free (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the C1
// controls of the same value, as Windows maps them.
std::optional<std::uint8_t> Windows1252FromUnicode(std::uint16_t wChar);

// The Unicode code point of a Windows-1252 byte; the five free bytes give
// the C1 controls of their value.
std::optional<std::uint16_t> UnicodeFromWindows1252(std::uint8_t byChar);

// Appends the UTF-8 form of a code point (at most U+10FFFF).
void AppendUtf8(std::string& out, std::uint32_t nCode);

// The code point of the UTF-8 sequence at text[i] (i < text.size()),
// advancing i; nullopt for a byte that starts no valid sequence.
std::optional<std::uint32_t> NextUtf8(std::string_view text, std::size_t& i);

// Windows-1252 text as UTF-8.
std::string Windows1252AsUtf8(std::string_view text);
// UTF-8 text in Windows-1252; nullopt when it is not UTF-8 or holds a
// character that the code page lacks.
std::optional<std::string> Utf8AsWindows1252(std::string_view text);

}  // namespace varnelox::langmodule

#endif  // VARNELOX_FORMATS_BYTE_VIEW_H
