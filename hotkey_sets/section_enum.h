// A small walk over one section of a settings file: a working block holding
// the file name, the section name and the section's key list, and a callback
// for each key with its value.
#ifndef VARNELOX_HOTKEY_SETS_SECTION_ENUM_H
#define VARNELOX_HOTKEY_SETS_SECTION_ENUM_H

#include <cstdint>

#include "hotkey_sets/set_rules.h"

namespace varnelox {

constexpr int kSectionFileSize = 256;      // file name, at most 255 characters
constexpr int kSectionNameSize = 50;       // section name, at most 49 characters
constexpr int kSectionKeyListSize = 1024;  // the section's key names
// One value, at most 255 characters: the walk is the mode-switch set's.
constexpr int kSectionValueSize = kModeSwitchValueBufferSize;

// The walk's working block, zero-filled when obtained.
struct SECTIONENUMBLOCK {
    char szFile[kSectionFileSize];  // upper-cased
    char szSection[kSectionNameSize];
    // Each key name zero-terminated, the list ended by an empty name.
    char achKeyList[kSectionKeyListSize];
};

// Called for each key of the section with its value. The callback may change
// the characters of the value and of the key, but not the key's length.
// Returns 0 to go on, anything else to end the walk.
using SECTIONENUMPROC = int16_t (*)(SECTIONENUMBLOCK* pBlock, char* lpszKey, char* lpszValue,
                                    void* pUserData);

// A new block for the section of the file, or null when memory is short.
// Names too long for their fields are cut.
SECTIONENUMBLOCK* AllocSectionEnumBlock(const char* lpszFile, const char* lpszSection);

// Calls the callback for each key of the section in file order. Gives the
// non-zero callback result that ended the walk, else 0.
int16_t EnumSectionKeys(SECTIONENUMBLOCK* pBlock, SECTIONENUMPROC pfnCallback, void* pUserData);

// Releases a block (null is allowed). 0 when the block was released or there
// was none to release, non-zero when the memory service refused.
int16_t FreeSectionEnumBlock(SECTIONENUMBLOCK* pBlock);

}  // namespace varnelox

#endif  // VARNELOX_HOTKEY_SETS_SECTION_ENUM_H
