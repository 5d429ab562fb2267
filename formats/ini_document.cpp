#include "formats/ini_document.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "module/text.h"

namespace varnelox::profile {

namespace {

constexpr char kCommentStart = ';';
constexpr char kSectionOpen = '[';
constexpr char kSectionClose = ']';
constexpr char kKeyValueSeparator = '=';
constexpr std::string_view kCrLf = "\r\n";

bool HasLineEnd(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// One pair of matching quotes around the whole value is not part of it.
std::string_view StripMatchingQuotes(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

std::string_view TrimLeadingSpace(std::string_view text) {
    while (!text.empty() && IsProfileSpace(text.front())) text.remove_prefix(1);
    return text;
}

}  // namespace

bool IsProfileSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view TrimProfileSpace(std::string_view text) {
    text = TrimLeadingSpace(text);
    while (!text.empty() && IsProfileSpace(text.back())) text.remove_suffix(1);
    return text;
}

std::size_t NameHash::operator()(std::string_view name) const {
    // 64-bit FNV-1a over the case-folded bytes, cut to size_t on 32-bit builds.
    std::uint64_t hash = 14695981039346656037ull;
    for (char c : name) {
        hash ^= static_cast<unsigned char>(text::FoldAscii(c));
        hash *= 1099511628211ull;
    }
    return static_cast<std::size_t>(hash);
}

bool NameEqual::operator()(std::string_view first, std::string_view second) const {
    return text::EqualsFolded(first, second);
}

IniDocument::Line IniDocument::ClassifyLine(std::string text, std::string_view end) {
    Line line;
    line.text = std::move(text);
    line.end = end;
    const std::string_view all(line.text);
    const std::string_view content = TrimProfileSpace(all);
    auto offsetOf = [&](std::string_view part) {
        return static_cast<std::size_t>(part.data() - all.data());
    };

    if (content.empty() || content.front() == kCommentStart) return line;
    if (content.front() == kSectionOpen) {
        // The name runs to the last ']'; a header without one is no section.
        const std::size_t close = content.rfind(kSectionClose);
        if (close != std::string_view::npos) {
            const std::string_view name = TrimProfileSpace(content.substr(1, close - 1));
            line.kind = LineKind::kSection;
            line.nameBegin = offsetOf(name);
            line.nameLength = name.size();
        }
        return line;
    }
    const std::size_t equals = all.find(kKeyValueSeparator);
    if (equals == std::string_view::npos) return line;
    const std::string_view name = TrimProfileSpace(all.substr(0, equals));
    if (name.empty()) return line;  // "=value" names no key
    const std::string_view value = TrimProfileSpace(all.substr(equals + 1));
    line.kind = LineKind::kKey;
    line.nameBegin = offsetOf(name);
    line.nameLength = name.size();
    line.valueBegin = offsetOf(value);
    line.valueLength = value.size();
    line.afterEquals = equals + 1;
    return line;
}

IniDocument IniDocument::Parse(std::string_view bytes) {
    IniDocument document;
    bool sawLineEnd = false;
    std::size_t begin = 0;
    while (begin < bytes.size()) {
        std::size_t stop = bytes.find_first_of("\r\n", begin);
        std::string_view end;
        if (stop == std::string_view::npos) {
            stop = bytes.size();
        } else if (bytes[stop] == '\r' && stop + 1 < bytes.size() && bytes[stop + 1] == '\n') {
            end = "\r\n";
        } else {
            end = bytes[stop] == '\r' ? "\r" : "\n";
        }
        if (!end.empty() && !sawLineEnd) {
            document.m_newLineEnd = end;
            sawLineEnd = true;
        }
        document.m_lines.push_back(
            ClassifyLine(std::string(bytes.substr(begin, stop - begin)), end));
        begin = stop + end.size();
    }
    document.BuildIndex();
    return document;
}

std::uint64_t IniDocument::NewRevision() {
    static std::atomic<std::uint64_t> nLast{kNoDocumentRevision};
    return nLast.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Every change ends here, so it is where the revision moves on.
void IniDocument::BuildIndex() {
    m_nRevision = NewRevision();
    m_sections.clear();
    m_firstSection.clear();
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines[i];
        if (line.kind == LineKind::kSection) {
            if (!m_sections.empty()) m_sections.back().endLine = i;
            m_firstSection.try_emplace(std::string(line.Name()), m_sections.size());
            m_sections.push_back(Section{i, m_lines.size(), {}, {}});
        } else if (line.kind == LineKind::kKey && !m_sections.empty()) {
            // Keys before the first section header belong to no section.
            Section& section = m_sections.back();
            section.firstKey.try_emplace(std::string(line.Name()), i);
            section.keys.push_back(i);
        }
    }
}

const IniDocument::Section* IniDocument::FindSection(std::string_view section) const {
    const auto found = m_firstSection.find(TrimProfileSpace(section));
    return found == m_firstSection.end() ? nullptr : &m_sections[found->second];
}

std::optional<std::string_view> IniDocument::FindValue(std::string_view section,
                                                       std::string_view key) const {
    const Section* found = FindSection(section);
    if (found == nullptr) return std::nullopt;
    const auto line = found->firstKey.find(TrimProfileSpace(key));
    if (line == found->firstKey.end()) return std::nullopt;
    return StripMatchingQuotes(m_lines[line->second].Value());
}

std::vector<std::string_view> IniDocument::KeyNames(std::string_view section) const {
    std::vector<std::string_view> names;
    if (const Section* found = FindSection(section)) {
        names.reserve(found->keys.size());
        for (std::size_t line : found->keys) names.push_back(m_lines[line].Name());
    }
    return names;
}

std::vector<std::string_view> IniDocument::SectionNames() const {
    std::vector<std::string_view> names;
    names.reserve(m_sections.size());
    for (const Section& section : m_sections) names.push_back(m_lines[section.headerLine].Name());
    return names;
}

std::vector<IniDocument::SectionLine> IniDocument::SectionLines(std::string_view section) const {
    std::vector<SectionLine> lines;
    const Section* first = FindSection(section);
    for (const Section& candidate : m_sections) {
        if (!NameEqual{}(m_lines[candidate.headerLine].Name(), TrimProfileSpace(section))) continue;
        for (std::size_t i = candidate.headerLine + 1; i < candidate.endLine; ++i) {
            const Line& line = m_lines[i];
            SectionLine out;
            out.nNumber = i + 1;
            out.text = line.text;
            out.bInFirstSection = &candidate == first;
            out.bKey = line.kind == LineKind::kKey;
            if (out.bKey) {
                out.name = line.Name();
                out.rawValue = line.Value();
                out.value = StripMatchingQuotes(line.Value());
            }
            lines.push_back(out);
        }
    }
    return lines;
}

bool IniDocument::CanStore(std::string_view section, std::string_view key, std::string_view value) {
    if (HasLineEnd(section) || HasLineEnd(key) || HasLineEnd(value)) return false;
    const std::string_view name = TrimProfileSpace(key);
    if (name.empty() || name.find(kKeyValueSeparator) != std::string_view::npos) return false;
    return name.front() != kCommentStart && name.front() != kSectionOpen;
}

// A lone CR right before a blank LF line reads as one CRLF with it: the blank
// line would vanish into the line end, and the line before would end in CRLF.
bool IniDocument::WouldJoinNext(std::string_view end, std::size_t next) const {
    return end == "\r" && next < m_lines.size() && m_lines[next].text.empty() &&
           m_lines[next].end == "\n";
}

void IniDocument::InsertLine(std::size_t at, std::string text) {
    // The line before gets a line end if it was the file's unterminated last line.
    if (at > 0 && m_lines[at - 1].end.empty()) m_lines[at - 1].end = m_newLineEnd;
    // Before a blank LF line, a file's lone-CR line end would swallow that
    // line: the new line ends as the line before it does (which is no lone CR,
    // or the blank line would have been read into it).
    std::string_view end = m_newLineEnd;
    if (WouldJoinNext(end, at))
        end = at > 0 && m_lines[at - 1].end != "\r" ? m_lines[at - 1].end : kCrLf;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at),
                   ClassifyLine(std::move(text), end));
}

void IniDocument::EraseLine(std::size_t at) {
    // A lone-CR line that the removal would bring next to a blank LF line takes
    // the removed line's end, so that the blank line stays a line of its own.
    if (at > 0 && WouldJoinNext(m_lines[at - 1].end, at + 1)) m_lines[at - 1].end = m_lines[at].end;
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(at));
}

void IniDocument::SetValue(std::string_view section, std::string_view key, std::string_view value) {
    const std::string_view storedValue = TrimLeadingSpace(value);
    const std::string_view keyName = TrimProfileSpace(key);
    const Section* found = FindSection(section);
    if (found == nullptr) {
        InsertLine(m_lines.size(), std::string(1, kSectionOpen)
                                       .append(TrimProfileSpace(section))
                                       .append(1, kSectionClose));
        InsertLine(m_lines.size(),
                   std::string(keyName).append(1, kKeyValueSeparator).append(storedValue));
    } else if (const auto existing = found->firstKey.find(keyName);
               existing != found->firstKey.end()) {
        Line& line = m_lines[existing->second];
        std::string text = line.text.substr(0, line.afterEquals);
        text.append(storedValue);
        line = ClassifyLine(std::move(text), line.end);
    } else {
        const std::size_t after = found->keys.empty() ? found->headerLine : found->keys.back();
        InsertLine(after + 1,
                   std::string(keyName).append(1, kKeyValueSeparator).append(storedValue));
    }
    BuildIndex();
}

bool IniDocument::DeleteKey(std::string_view section, std::string_view key) {
    const Section* found = FindSection(section);
    if (found == nullptr) return false;
    const std::string_view keyName = TrimProfileSpace(key);
    std::vector<std::size_t> doomed;
    for (std::size_t line : found->keys)
        if (NameEqual{}(m_lines[line].Name(), keyName)) doomed.push_back(line);
    if (doomed.empty()) return false;
    for (auto line = doomed.rbegin(); line != doomed.rend(); ++line) EraseLine(*line);
    BuildIndex();
    return true;
}

bool IniDocument::DeleteSection(std::string_view section) {
    const std::string_view name = TrimProfileSpace(section);
    std::vector<bool> doomed(m_lines.size(), false);
    bool any = false;
    for (const Section& candidate : m_sections) {
        if (!NameEqual{}(m_lines[candidate.headerLine].Name(), name)) continue;
        std::fill(doomed.begin() + static_cast<std::ptrdiff_t>(candidate.headerLine),
                  doomed.begin() + static_cast<std::ptrdiff_t>(candidate.endLine), true);
        any = true;
    }
    if (!any) return false;
    std::vector<Line> kept;
    kept.reserve(m_lines.size());
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        if (!doomed[i]) kept.push_back(std::move(m_lines[i]));
    m_lines = std::move(kept);
    BuildIndex();
    return true;
}

std::string IniDocument::Serialize() const {
    std::size_t size = 0;
    for (const Line& line : m_lines) size += line.text.size() + line.end.size();
    std::string bytes;
    bytes.reserve(size);
    for (const Line& line : m_lines) bytes.append(line.text).append(line.end);
    return bytes;
}

}  // namespace varnelox::profile
