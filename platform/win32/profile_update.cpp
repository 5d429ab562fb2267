// The system has no way to write several values of a file at once, but it
// replaces a whole section in one call (WritePrivateProfileSection), writing
// the file once. An update therefore gathers its writes, and at its end
// takes each section it touched as the system holds it now, applies the
// writes to its lines in order, and hands the section's resulting lines back
// in one call; a section that the writes removed and left empty is removed.
#include "platform/win32/profile_update.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile_updates.h"
#include "platform/win32/system.h"

namespace varnelox::win32 {

namespace {

// The first size of the buffer that a section's lines are read into; it
// doubles while the lines do not fit, up to the largest size of the call.
constexpr DWORD kFirstSectionBufferSize = 4096;
constexpr DWORD kLargestSectionBufferSize = 1u << 24;

using platform::GatheredWrite;
using platform::ProfileUpdate;

bool SameName(std::string_view first, std::string_view second) {
    // Names are matched as the system matches them.
    return ::lstrcmpiA(std::string(first).c_str(), std::string(second).c_str()) == 0;
}

// The writes of one operation, gathered and stored together.
using Updates = platform::ProfileUpdates<&SameName>;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The key of a section line as the system matches it: the text before its
// '=', without surrounding blanks.
std::string_view KeyOfLine(std::string_view line) {
    line = line.substr(0, line.find('='));
    while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
    while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
    return line;
}

// The section's lines as the system holds them, or nullopt when they could
// not be read whole.
std::optional<std::vector<std::string>> ReadSectionLines(const std::string& section,
                                                         const char* lpszFile) {
    for (DWORD nSize = kFirstSectionBufferSize; nSize <= kLargestSectionBufferSize; nSize *= 2) {
        std::vector<char> buffer(nSize);
        const DWORD nCopied =
            ::GetPrivateProfileSectionA(section.c_str(), buffer.data(), nSize, lpszFile);
        // A list that did not fit is reported as the buffer's size less two.
        if (nCopied + 2 >= nSize) continue;
        std::vector<std::string> lines;
        for (const char* line = buffer.data(); *line != '\0'; line += lines.back().size() + 1)
            lines.emplace_back(line);
        return lines;
    }
    return std::nullopt;
}

struct SectionResult {
    std::vector<std::string> lines;
    bool removed = false;  // the writes removed the section and left it empty
};

SectionResult ApplyWrites(std::vector<std::string> lines, const std::string& section,
                          const std::vector<GatheredWrite>& writes) {
    bool removed = false;
    for (const GatheredWrite& write : writes) {
        if (!SameName(write.section, section)) continue;
        if (!write.key) {
            lines.clear();
            removed = true;
            continue;
        }
        auto matches = [&](const std::string& line) {
            return SameName(KeyOfLine(line), *write.key);
        };
        if (!write.value) {
            std::erase_if(lines, matches);
            continue;
        }
        auto existing = std::find_if(lines.begin(), lines.end(), matches);
        if (existing == lines.end()) {
            lines.push_back(*write.key + "=" + *write.value);
        } else {
            // An existing key keeps its spelling.
            *existing = existing->substr(0, existing->find('=')) + "=" + *write.value;
        }
    }
    return SectionResult{lines, removed && lines.empty()};
}

bool WriteSection(const std::string& section, const SectionResult& result, const char* lpszFile) {
    if (result.removed)
        return ::WritePrivateProfileStringA(section.c_str(), nullptr, nullptr, lpszFile) != FALSE;
    std::string block;
    for (const std::string& line : result.lines) block += line + '\0';
    block += '\0';
    return ::WritePrivateProfileSectionA(section.c_str(), block.data(), lpszFile) != FALSE;
}

bool StoreUpdate(const ProfileUpdate& update) {
    std::vector<std::string> sections;
    for (const GatheredWrite& write : update.writes) {
        bool seen = false;
        for (const std::string& section : sections) seen = seen || SameName(section, write.section);
        if (!seen) sections.push_back(write.section);
    }
    bool stored = true;
    for (const std::string& section : sections) {
        const auto lines = ReadSectionLines(section, update.file.c_str());
        if (!lines) return false;
        stored = WriteSection(section, ApplyWrites(*lines, section, update.writes),
                              update.file.c_str()) &&
                 stored;
    }
    return stored;
}

}  // namespace

int16_t WriteProfileString(const char* lpszSection, const char* lpszKey, const char* lpszValue,
                           const char* lpszFile) {
    if (lpszFile != nullptr && lpszSection != nullptr &&
        Updates::Gather(lpszFile, GatheredWrite::Of(lpszSection, lpszKey, lpszValue), true))
        return 1;
    return ::WritePrivateProfileStringA(lpszSection, lpszKey, lpszValue, lpszFile) ? 1 : 0;
}

int16_t BeginProfileUpdate(const char* lpszFile) {
    if (lpszFile == nullptr) return 0;
    return Updates::Begin(lpszFile);
}

int16_t EndProfileUpdate(const char* lpszFile, int16_t bStore) {
    if (lpszFile == nullptr) return 0;
    return Updates::End(lpszFile, bStore, &StoreUpdate);
}

}  // namespace varnelox::win32
