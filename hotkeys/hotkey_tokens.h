// The walk over the tokens of hotkey text ("CTRL+SHIFT+F5"): one place for
// how text is cut into names, whichever way a token's meaning is looked up.
#ifndef VARNELOX_HOTKEYS_HOTKEY_TOKENS_H
#define VARNELOX_HOTKEYS_HOTKEY_TOKENS_H

#include <cstdint>

#include "module/text.h"
#include "varnelox.h"

namespace varnelox {

constexpr char kNameSeparator = '+';

// What one token names in one naming.
struct TokenMeaning {
    int16_t nKey;  // the row that the key lookup gives, or -1
    uint16_t
        wModifier;  // the modifier bit the token names or abbreviates; counts only without nKey
};

// The hotkey that the text names. Each token (from its first byte that is
// not white space up to the next separator) is cut with a zero, handed to
// meaningOf, which may turn its spaces into "_", and restored. The last key
// named wins; tokens that name no key add their modifier bit.
template <typename MeaningOf>
HOTKEY ParseHotkeyTokens(char* lpszText, MeaningOf&& meaningOf) {
    int16_t nKey = HKKEY_NONE;
    uint16_t wModifiers = 0;
    char* p = lpszText;
    for (;;) {
        p = text::SkipWhiteSpace(p);
        if (*p == '\0') break;
        char* pEnd = p;
        while (*pEnd != '\0' && *pEnd != kNameSeparator) ++pEnd;
        const char cEnd = *pEnd;
        *pEnd = '\0';
        const TokenMeaning meaning = meaningOf(p);
        if (meaning.nKey != -1)
            nKey = meaning.nKey;
        else
            wModifiers |= meaning.wModifier;
        *pEnd = cEnd;
        if (cEnd == '\0') break;
        p = pEnd + 1;
    }
    if (nKey == HKKEY_NONE) wModifiers = 0;
    return HOTKEY{nKey, wModifiers};
}

}  // namespace varnelox

#endif  // VARNELOX_HOTKEYS_HOTKEY_TOKENS_H
