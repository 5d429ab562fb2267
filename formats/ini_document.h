// A settings file in memory: an ordered list of its lines that keeps every
// byte it does not interpret (comments, blank lines, unknown lines, the line
// ends and the spelling of names), so that a change rewrites only the line it
// touches and the rest of the file comes back byte for byte.
//
// Reading follows the Windows private-profile rules: section and key names
// match without regard to ASCII letter case; names and values are trimmed of
// surrounding white space; one pair of matching quotes around a value is
// removed; lines starting with ';' are comments; a line without '=' is no key;
// the first of duplicate sections and of duplicate keys wins.
//
// Pure logic: no system call is made here.
#ifndef VARNELOX_FORMATS_INI_DOCUMENT_H
#define VARNELOX_FORMATS_INI_DOCUMENT_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace varnelox::profile {

// Text white space: the bytes 0x09 to 0x0D and 0x20.
bool IsProfileSpace(char c);
std::string_view TrimProfileSpace(std::string_view text);

// Hash and equality of names without regard to ASCII letter case, usable with
// std::string_view lookups in maps keyed by std::string.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const;
};
struct NameEqual {
    using is_transparent = void;
    bool operator()(std::string_view first, std::string_view second) const;
};

class IniDocument {
  public:
    // An empty document: a file that does not exist yet.
    IniDocument() = default;
    static IniDocument Parse(std::string_view bytes);

    // The value of the key in the first section of that name, trimmed and
    // with one pair of matching surrounding quotes removed; nullopt when the
    // section or the key is missing.
    std::optional<std::string_view> FindValue(std::string_view section, std::string_view key) const;

    // Every key name of the first section of that name, in file order
    // (duplicates and keys with empty values included); empty when missing.
    std::vector<std::string_view> KeyNames(std::string_view section) const;
    // Every section name in file order, duplicates included.
    std::vector<std::string_view> SectionNames() const;

    // A line of a section as the file holds it, so that a caller can tell
    // what a change would rewrite or drop.
    struct SectionLine {
        std::size_t nNumber = 0;      // 1-based line number in the file
        std::string_view text;        // the line's bytes, without its line end
        bool bKey = false;            // a key line
        bool bInFirstSection = true;  // in the first section of the name, the one that is read
        std::string_view name;        // a key line's trimmed name
        std::string_view rawValue;    // a key line's trimmed bytes after '=', quotes kept
        std::string_view value;       // the value as read: quotes removed
    };
    // The lines of every section of that name, headers excluded, in file order.
    std::vector<SectionLine> SectionLines(std::string_view section) const;

    // Whether a write of these names and value can be stored so that it reads
    // back: nothing may hold a line end; a key name may not be empty, hold '='
    // or start like a comment or a section header.
    static bool CanStore(std::string_view section, std::string_view key, std::string_view value);

    // Sets the key's value. An existing key keeps its spelling and the bytes
    // before its '='; a new key goes after the last key of the section; a new
    // section goes at the end of the document. The value's leading white space
    // is not stored (it would not read back).
    void SetValue(std::string_view section, std::string_view key, std::string_view value);
    // Removes the key from the first section of that name (each duplicate of
    // it there too, so that none shows through). False when there was none.
    bool DeleteKey(std::string_view section, std::string_view key);
    // Removes every section of that name with all its lines up to the next
    // section header. False when there was none.
    bool DeleteSection(std::string_view section);

    // The document as bytes: unchanged lines exactly as they were read.
    std::string Serialize() const;

    // The line end that new lines get: the file's first one, CRLF when the
    // file has none. (A new line right before a blank LF line, where that is a
    // lone CR, takes the line end of the line before it instead.)
    std::string_view NewLineEnd() const { return m_newLineEnd; }

    // A number that changes with every change of the document and that no
    // other content of any document has had in this process (a copy keeps its
    // original's): two equal revisions read alike. Never kNoDocumentRevision.
    std::uint64_t Revision() const { return m_nRevision; }

  private:
    enum class LineKind { kOther, kSection, kKey };
    struct Line {
        std::string text;      // the bytes of the line, without its line end
        std::string_view end;  // "\r\n", "\n", "\r" or "" (the last line only)
        LineKind kind = LineKind::kOther;
        // Trimmed name (section or key) and, for a key, its trimmed value and
        // where the bytes after '=' begin, as offsets into text.
        std::size_t nameBegin = 0, nameLength = 0;
        std::size_t valueBegin = 0, valueLength = 0;
        std::size_t afterEquals = 0;

        std::string_view Name() const {
            return std::string_view(text).substr(nameBegin, nameLength);
        }
        std::string_view Value() const {
            return std::string_view(text).substr(valueBegin, valueLength);
        }
    };
    struct Section {
        std::size_t headerLine = 0;
        std::size_t endLine = 0;        // one past the section's last line
        std::vector<std::size_t> keys;  // key lines in file order
        std::unordered_map<std::string, std::size_t, NameHash, NameEqual> firstKey;
    };

    static Line ClassifyLine(std::string text, std::string_view end);
    void BuildIndex();
    const Section* FindSection(std::string_view section) const;
    bool WouldJoinNext(std::string_view end, std::size_t next) const;
    void InsertLine(std::size_t at, std::string text);
    void EraseLine(std::size_t at);

    std::vector<Line> m_lines;
    std::vector<Section> m_sections;
    std::unordered_map<std::string, std::size_t, NameHash, NameEqual> m_firstSection;
    std::string_view m_newLineEnd = "\r\n";
    std::uint64_t m_nRevision = NewRevision();

    static std::uint64_t NewRevision();
};

// The revision that stands for no document: a file that is missing or
// cannot be read, from which every read gives its default.
constexpr std::uint64_t kNoDocumentRevision = 1;

}  // namespace varnelox::profile

#endif  // VARNELOX_FORMATS_INI_DOCUMENT_H
