#include "hotkeys/hotkey_text.h"

#include <cstddef>
#include <string>

#include "display_names/display_names.h"
#include "hotkeys/key_name_index.h"
#include "hotkeys/key_name_table.h"
#include "module/module_data.h"
#include "module/text.h"
#include "platform/platform.h"

namespace varnelox {

namespace {

// The text that is never shown as a hotkey: the system's own reboot keys.
constexpr const char* kRebootKeysText = "Ctrl+Alt+Delete";

// Written order of the modifiers.
constexpr uint16_t kWrittenModifierOrder[] = {HKMOD_CTRL, HKMOD_SHIFT, HKMOD_ALT};

// Text appended to a buffer, cut as text::AppendText cuts it, without
// measuring what the buffer already holds at each step.
class BufferText {
  public:
    BufferText(char* lpszBuffer, std::size_t cbBuffer)
        : m_lpszBuffer(lpszBuffer), m_pEnd(lpszBuffer), m_pLast(lpszBuffer + cbBuffer - 1) {
        *m_pEnd = '\0';
    }
    // A name as the accessors give it: no zero within.
    void Append(std::string_view name) {
        m_pEnd += text::CopyCut(m_pEnd, static_cast<std::size_t>(m_pLast - m_pEnd) + 1, name);
    }
    void Append(char c) {
        if (m_pEnd == m_pLast) return;
        *m_pEnd++ = c;
        *m_pEnd = '\0';
    }
    std::size_t Length() const { return static_cast<std::size_t>(m_pEnd - m_lpszBuffer); }

  private:
    char* m_lpszBuffer;
    char* m_pEnd;
    char* m_pLast;
};

// Whether the text reads as the reboot keys to the system's compare. Where
// that compare folds only the case pairs of Windows-1252, a text of another
// length never does.
bool IsRebootKeysText(const char* lpszText, std::size_t cbLength) {
    const platform::Services& api = platform::Api();
    if (api.bCompareFoldsWindows1252 && cbLength != std::char_traits<char>::length(kRebootKeysText))
        return false;
    return api.lstrcmpi(lpszText, kRebootKeysText) == 0;
}

}  // namespace

const char* ModifierNameByBit(uint16_t wBit, int16_t nDisplay) {
    return ModifierNameTextByBit(wBit, nDisplay).data();
}

std::string_view ModifierNameTextByBit(uint16_t wBit, int16_t nDisplay) {
    const bool bDisplay = IsDisplayNaming(nDisplay);
    const char* lpszName = "";
    switch (wBit) {
        case HKMOD_CTRL:
            lpszName = bDisplay ? g_ModuleData.szDisplayCtrl : "CTRL";
            break;
        case HKMOD_ALT:
            lpszName = bDisplay ? g_ModuleData.szDisplayAlt : "ALT";
            break;
        case HKMOD_SHIFT:
            lpszName = bDisplay ? g_ModuleData.szDisplayShift : "SHIFT";
            break;
        default:
            break;
    }
    return text::CopyTextOf(g_ModuleData.szNameResult, sizeof g_ModuleData.szNameResult, lpszName);
}

uint16_t ModifierBitsFromToken(const char* lpszToken, int16_t nDisplay) {
    return KeyNameIndexFor(nDisplay).ModifierOf(lpszToken);
}

int16_t LookupKeyName(char* lpszName, int16_t nDisplay) {
    return KeyNameIndexFor(nDisplay).Find(lpszName, platform::Api().bCompareFoldsWindows1252).nKey;
}

char* HotkeyToString(const HOTKEY& hotkey, int16_t nDisplay, char* lpszBuffer) {
    RefreshDisplayNames();
    return WriteHotkeyText(hotkey, nDisplay, lpszBuffer);
}

char* WriteHotkeyText(const HOTKEY& hotkey, int16_t nDisplay, char* lpszBuffer) {
    BufferText text(lpszBuffer, kHotkeyTextBufferSize);
    for (uint16_t wBit : kWrittenModifierOrder) {
        if ((hotkey.wModifiers & wBit) == 0) continue;
        const std::string_view modifier = ModifierNameTextByBit(wBit, nDisplay);
        if (modifier.empty()) continue;
        text.Append(modifier);
        text.Append(kNameSeparator);
    }
    if (hotkey.nKeyIndex != HKKEY_NONE) {
        std::string_view key = KeyNameTextByIndex(hotkey.nKeyIndex, nDisplay);
        if (IsDisplayNaming(nDisplay))
            key.remove_prefix(
                static_cast<std::size_t>(text::SkipWhiteSpace(key.data()) - key.data()));
        text.Append(key);
    }
    if (IsRebootKeysText(lpszBuffer, text.Length())) lpszBuffer[0] = '\0';
    return lpszBuffer;
}

HOTKEY StringToHotkey(char* lpszText, int16_t nDisplay) {
    RefreshDisplayNames();
    return ParseHotkeyText(lpszText, nDisplay);
}

HOTKEY ParseHotkeyText(char* lpszText, int16_t nDisplay) {
    // One index and one reading of the platform's compare serve every token.
    const KeyNameIndex& index = KeyNameIndexFor(nDisplay);
    const bool bCompareFoldsWindows1252 = platform::Api().bCompareFoldsWindows1252;
    return ParseHotkeyTokens(
        lpszText, [&](char* lpszToken) { return index.Find(lpszToken, bCompareFoldsWindows1252); });
}

}  // namespace varnelox
