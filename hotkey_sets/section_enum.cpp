/*
 * Walks the keys of one settings-file section, using a block from the local heap that carries the
 * names and the key list. The walk fetches the whole list first, then asks for each value by key
 * name and hands both to the callback. The caller allocates the block before the walk and frees it
 * afterwards.
 */
#include "hotkey_sets/section_enum.h"

#include "module/text.h"
#include "platform/platform.h"

namespace varnelox {

namespace {

void UpperCaseAscii(char* lpszText) {
    for (; *lpszText != '\0'; ++lpszText) {
        if (text::IsLower(*lpszText))
            *lpszText = static_cast<char>(*lpszText - text::kCaseDistance);
    }
}

}  // namespace

SECTIONENUMBLOCK* AllocSectionEnumBlock(const char* lpszFile, const char* lpszSection) {
    const platform::Services& api = platform::Api();
    const platform::LocalHandleValue hBlock =
        api.LocalAlloc(platform::LMEM_FIXED | platform::LMEM_ZEROINIT, sizeof(SECTIONENUMBLOCK));
    if (hBlock == 0) return nullptr;
    auto* pBlock = static_cast<SECTIONENUMBLOCK*>(api.LocalLock(hBlock));
    if (pBlock == nullptr) {
        // The caller gets only null and could not release the handle, so it is freed here.
        api.LocalFree(hBlock);
        return nullptr;
    }
    text::CopyText(pBlock->szFile, sizeof pBlock->szFile, lpszFile);
    // Changes the block's copy, so the caller's name stays as it was.
    UpperCaseAscii(pBlock->szFile);
    text::CopyText(pBlock->szSection, sizeof pBlock->szSection, lpszSection);
    return pBlock;
}

int16_t EnumSectionKeys(SECTIONENUMBLOCK* pBlock, SECTIONENUMPROC pfnCallback, void* pUserData) {
    const platform::Services& api = platform::Api();
    // A null key name asks for the names of all keys in the section instead of one value.
    api.GetPrivateProfileString(pBlock->szSection, nullptr, "", pBlock->achKeyList,
                                kSectionKeyListSize, pBlock->szFile);
    // The service ends the list within the buffer; the walk also stops at the
    // buffer's end, so a list that lost its last zero is never overrun.
    char* const pListEnd = pBlock->achKeyList + kSectionKeyListSize;
    char* pName = pBlock->achKeyList;
    while (pName < pListEnd && *pName != '\0') {
        char szValue[kSectionValueSize];
        api.GetPrivateProfileString(pBlock->szSection, pName, "", szValue, kSectionValueSize,
                                    pBlock->szFile);
        const int16_t nResult = pfnCallback(pBlock, pName, szValue, pUserData);
        if (nResult != 0) return nResult;
        // Measured after the callback, hence the rule that a key keeps its length. With "F9",
        // "F10" and the empty name, the offsets go 0, 3, 7.
        pName += text::BoundedLength(pName, static_cast<std::size_t>(pListEnd - pName)) + 1;
    }
    return 0;
}

int16_t FreeSectionEnumBlock(SECTIONENUMBLOCK* pBlock) {
    if (pBlock == nullptr) return 0;
    const platform::Services& api = platform::Api();
    const platform::LocalHandleValue hBlock = api.LocalHandle(pBlock);
    if (hBlock == 0) return 0;
    api.LocalUnlock(hBlock);
    // LocalFree gives 0 on success.
    return api.LocalFree(hBlock) == 0 ? 0 : 1;
}

}  // namespace varnelox
