#include "formats/profile_calls.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "module/text.h"

namespace varnelox::profile {

int16_t CopyCut(std::string_view text, char* lpszBuffer, int16_t nSize) {
    // No room even for the zero: nSize - 1 would wrap to a huge count.
    if (nSize <= 0) return 0;
    return static_cast<int16_t>(text::CopyCut(lpszBuffer, static_cast<std::size_t>(nSize), text));
}

int16_t CopyNameList(const std::vector<std::string_view>& names, char* lpszBuffer, int16_t nSize) {
    const std::size_t capacity = static_cast<std::size_t>(nSize);
    if (capacity < 2) {
        lpszBuffer[0] = '\0';
        return 0;
    }
    // A list that does not fit ends with two zeros in the buffer's last bytes.
    const std::size_t cutEnd = capacity - 2;
    std::size_t used = 0;
    for (std::string_view name : names) {
        // A name with a zero byte in it cannot be asked for by name, and in the
        // list it would read as two names, or end the list early.
        if (name.find('\0') != std::string_view::npos) continue;
        if (used + name.size() + 2 > capacity) {
            // The names so far may end one byte short of the buffer's end, past
            // cutEnd: there is then no room for any of this name.
            const std::size_t room = used < cutEnd ? cutEnd - used : 0;
            std::memcpy(lpszBuffer + used, name.data(), std::min(room, name.size()));
            lpszBuffer[cutEnd] = '\0';
            lpszBuffer[capacity - 1] = '\0';
            return static_cast<int16_t>(cutEnd);
        }
        std::memcpy(lpszBuffer + used, name.data(), name.size());
        used += name.size();
        lpszBuffer[used++] = '\0';
    }
    lpszBuffer[used] = '\0';
    return static_cast<int16_t>(used);
}

namespace {

// The default text as the system hands it out: without its trailing blanks.
std::string_view DefaultText(const char* lpszDefault) {
    std::string_view text = lpszDefault != nullptr ? lpszDefault : "";
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

}  // namespace

int16_t ReadFromDocument(const IniDocument* pDocument, const char* lpszSection, const char* lpszKey,
                         const char* lpszDefault, char* lpszBuffer, int16_t nSize) {
    if (lpszBuffer == nullptr || nSize <= 0) return 0;
    if (lpszSection == nullptr)
        return CopyNameList(pDocument ? pDocument->SectionNames() : std::vector<std::string_view>{},
                            lpszBuffer, nSize);
    if (lpszKey == nullptr)
        return CopyNameList(
            pDocument ? pDocument->KeyNames(lpszSection) : std::vector<std::string_view>{},
            lpszBuffer, nSize);
    std::optional<std::string_view> value;
    if (pDocument) value = pDocument->FindValue(lpszSection, lpszKey);
    return CopyCut(value ? *value : DefaultText(lpszDefault), lpszBuffer, nSize);
}

WriteOutcome ApplyWrite(IniDocument& document, const char* lpszSection, const char* lpszKey,
                        const char* lpszValue) {
    if (lpszKey == nullptr)
        return document.DeleteSection(lpszSection) ? WriteOutcome::kChanged
                                                   : WriteOutcome::kUnchanged;
    if (lpszValue == nullptr)
        return document.DeleteKey(lpszSection, lpszKey) ? WriteOutcome::kChanged
                                                        : WriteOutcome::kUnchanged;
    if (!IniDocument::CanStore(lpszSection, lpszKey, lpszValue)) return WriteOutcome::kRefused;
    document.SetValue(lpszSection, lpszKey, lpszValue);
    return WriteOutcome::kChanged;
}

}  // namespace varnelox::profile
