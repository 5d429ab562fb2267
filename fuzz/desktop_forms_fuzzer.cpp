// The desktop services with arbitrary input: text in each form through
// VarneloxParseHotkey, and key events (keysym and modifier state) through
// VarneloxKeysymToHotkey, with the library's built-in display names.
//
// The input chooses the form (or a key event) and the size of the buffer
// that the hotkey read is written back into; the rest is the text, or the
// keysym and the state.
//
// Checked: a parsed hotkey lies in the table with only the three modifier
// bits, and its text in the same form reads back as the same hotkey (the
// form holds what it read), and into a buffer of any size it is written
// whole or not at all, never past the buffer; a refused text gives
// {HKKEY_NONE, 0}; the
// caller's text is never written; a key event that names a hotkey gives one
// whose own keysym reads back as it, with the same modifiers.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "varnelox.h"

namespace varnelox::fuzzing {
namespace {

constexpr uint16_t kAllModifiers = HKMOD_CTRL | HKMOD_ALT | HKMOD_SHIFT;
constexpr int kForms[] = {VARNELOX_FORM_SETTINGS, VARNELOX_FORM_DISPLAY_UTF8, VARNELOX_FORM_GTK,
                          VARNELOX_FORM_QT, VARNELOX_FORM_TRIGGER};
constexpr std::size_t kLongestTextTried = 200;

bool Same(const HOTKEY& a, const HOTKEY& b) {
    return a.nKeyIndex == b.nKeyIndex && a.wModifiers == b.wModifiers;
}

// Into a buffer of exactly cbBuffer bytes, on the heap, so that a byte past
// it is caught.
void CheckFormatInto(const HOTKEY& hotkey, int nForm, int cbBuffer, const std::string& whole) {
    std::vector<char> buffer(static_cast<std::size_t>(cbBuffer));
    const int nLength = VarneloxFormatHotkey(&hotkey, nForm, buffer.data(), cbBuffer);
    if (cbBuffer == 0) {
        Require(nLength == 0, "text written into no buffer");
        return;
    }
    const bool bFits = whole.size() < static_cast<std::size_t>(cbBuffer);
    Require(nLength == (bFits ? static_cast<int>(whole.size()) : 0), "length in a short buffer",
            whole);
    Require(std::string(buffer.data()) == (bFits ? whole : std::string()), "text in a short buffer",
            whole);
}

void CheckText(int nForm, int cbBuffer, const std::string& text) {
    const std::string before = text;
    HOTKEY hotkey{5, 5};
    const int bParsed = VarneloxParseHotkey(text.c_str(), nForm, &hotkey);
    Require(text == before, "the caller's text was written", text);
    if (bParsed == 0) {
        Require(Same(hotkey, HOTKEY{HKKEY_NONE, 0}), "a refused text gave a hotkey", text);
        return;
    }
    Require(hotkey.nKeyIndex >= 0 && hotkey.nKeyIndex < KEYNAME_COUNT, "key outside the table",
            text);
    Require((hotkey.wModifiers & ~kAllModifiers) == 0, "a modifier bit beyond the three", text);
    char szText[VARNELOX_FORM_BUFSIZE];
    const int nLength = VarneloxFormatHotkey(&hotkey, nForm, szText, sizeof szText);
    Require(nLength >= 0 && nLength < VARNELOX_FORM_BUFSIZE, "format length", text);
    // Ctrl+Alt+Delete is never shown in display names: nothing to read back.
    if (nLength == 0) return;
    HOTKEY back{5, 5};
    Require(VarneloxParseHotkey(szText, nForm, &back) == 1 && Same(back, hotkey),
            "the form's own text does not read back", szText);
    CheckFormatInto(hotkey, nForm, cbBuffer, szText);
}

void CheckKeyEvent(unsigned long keysym, unsigned state) {
    HOTKEY hotkey{5, 5};
    if (VarneloxKeysymToHotkey(keysym, state, &hotkey) == 0) {
        Require(Same(hotkey, HOTKEY{HKKEY_NONE, 0}), "no hotkey, but a key");
        return;
    }
    unsigned long own = 0;
    unsigned mask = 0;
    Require(VarneloxHotkeyToKeysym(&hotkey, &own, &mask) == 1,
            "a hotkey of a key event has no keysym");
    HOTKEY back{5, 5};
    Require(VarneloxKeysymToHotkey(own, mask, &back) == 1 && Same(back, hotkey),
            "the hotkey's keysym does not read back");
}

}  // namespace
}  // namespace varnelox::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace varnelox::fuzzing;
    Run();
    FuzzedDataProvider input(data, size);
    const uint8_t byChoice = input.ConsumeIntegral<uint8_t>();
    if (byChoice % 6 == 5) {
        const auto keysym = input.ConsumeIntegral<uint32_t>();
        CheckKeyEvent(keysym, input.ConsumeIntegral<unsigned>());
        return 0;
    }
    const int cbBuffer = input.ConsumeIntegralInRange<int>(0, VARNELOX_FORM_BUFSIZE);
    CheckText(kForms[byChoice % 6], cbBuffer, input.ConsumeRandomLengthString(kLongestTextTried));
    return 0;
}
