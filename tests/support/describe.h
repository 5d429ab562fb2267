// Records as short text, for test results and failure messages.
#ifndef VARNELOX_TESTS_SUPPORT_DESCRIBE_H
#define VARNELOX_TESTS_SUPPORT_DESCRIBE_H

#include <string>

#include "varnelox.h"

namespace varnelox::testing {

// "index/modifiers".
inline std::string Show(const HOTKEY& hotkey) {
    return std::to_string(hotkey.nKeyIndex) + "/" + std::to_string(hotkey.wModifiers);
}

inline std::string Show(const HOTKEYSET& set) {
    std::string text;
    // Every entry ends with a space, the last one too: entries {5, 2} and {0, 1} give "5/2 0/1 ".
    for (const HOTKEY& hotkey : set.ahk) text += Show(hotkey) + " ";
    return text;
}

inline std::string Show(const SELDRINHOTKEYSET& set) {
    std::string text;
    for (const SELDRINHOTKEY& entry : set.aEntries) {
        text += Show(entry.hk);
        // The braced order fixes the order in the text: hotkey 5/2 followed by the values 1 to 6
        // reads "5/2,1,2,3,4,5,6 ", with one space closing the entry.
        for (int32_t lValue : {entry.lWidth1, entry.lHeight1, entry.lMode, entry.lWidth2,
                               entry.lHeight2, entry.lModeCopy}) {
            text += ',' + std::to_string(lValue);
        }
        text += " ";
    }
    return text;
}

}  // namespace varnelox::testing

#endif
