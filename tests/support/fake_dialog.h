// A host program's dialog as the library sees it on Linux: item texts kept
// by id, lent to the library as its dialog-item services while the object
// lives. The dialog's address is its window handle.
#ifndef VARNELOX_TESTS_SUPPORT_FAKE_DIALOG_H
#define VARNELOX_TESTS_SUPPORT_FAKE_DIALOG_H

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "varnelox.h"

namespace varnelox::testing {

class FakeDialog {
  public:
    using RegisterFunction = void (*)(const VARNELOXDIALOGITEMS*);

    // How the dialog fills the library's read buffer.
    enum class ReadMode {
        kHonest,            // at most nSize - 1 characters and a zero
        kNoTerminator,      // nSize - 1 characters, the last byte left alone
        kWholeBufferNoZero  // all nSize bytes, none of them zero
    };

    // Registers with the library whose VarneloxSetDialogItems is given.
    explicit FakeDialog(RegisterFunction pfnRegister) : m_pfnRegister(pfnRegister) {
        const VARNELOXDIALOGITEMS items = {&GetItemText, &SetItemText};
        s_pCurrent = this;
        m_pfnRegister(&items);
    }
    ~FakeDialog() {
        m_pfnRegister(nullptr);
        s_pCurrent = nullptr;
    }
    FakeDialog(const FakeDialog&) = delete;
    FakeDialog& operator=(const FakeDialog&) = delete;

    HWND Handle() { return this; }

    void SetText(int16_t nItem, const std::string& text) { m_items[nItem] = text; }
    std::string Text(int16_t nItem) const {
        const auto found = m_items.find(nItem);
        return found != m_items.end() ? found->second : std::string();
    }

    void SetReadMode(ReadMode mode) { m_readMode = mode; }
    // Runs after every text the library sets, with the item id: a host's
    // change notification.
    void OnSet(std::function<void(int16_t)> onSet) { m_onSet = std::move(onSet); }

    int16_t LastReadSize() const { return m_nLastReadSize; }
    int SetCount() const { return m_nSetCount; }

  private:
    static FakeDialog* From(HWND hDlg) { return hDlg == s_pCurrent ? s_pCurrent : nullptr; }

    static void GetItemText(HWND hDlg, int16_t nItem, char* lpszBuffer, int16_t nSize) {
        FakeDialog* dialog = From(hDlg);
        if (dialog == nullptr || nSize <= 0) return;
        dialog->m_nLastReadSize = nSize;
        const std::string text = dialog->Text(nItem);
        const std::size_t cbMax = static_cast<std::size_t>(nSize);
        switch (dialog->m_readMode) {
            case ReadMode::kHonest: {
                const std::size_t n = std::min(text.size(), cbMax - 1);
                std::memcpy(lpszBuffer, text.data(), n);
                lpszBuffer[n] = '\0';
                break;
            }
            case ReadMode::kNoTerminator:
                std::memcpy(lpszBuffer, text.data(), std::min(text.size(), cbMax - 1));
                break;
            case ReadMode::kWholeBufferNoZero:
                std::memset(lpszBuffer, 'x', cbMax);
                std::memcpy(lpszBuffer, text.data(), std::min(text.size(), cbMax));
                break;
        }
    }

    static void SetItemText(HWND hDlg, int16_t nItem, const char* lpszText) {
        FakeDialog* dialog = From(hDlg);
        if (dialog == nullptr) return;
        ++dialog->m_nSetCount;
        dialog->m_items[nItem] = lpszText;
        if (dialog->m_onSet) dialog->m_onSet(nItem);
    }

    static inline FakeDialog* s_pCurrent = nullptr;

    RegisterFunction m_pfnRegister;
    std::map<int16_t, std::string> m_items;
    ReadMode m_readMode = ReadMode::kHonest;
    std::function<void(int16_t)> m_onSet;
    int16_t m_nLastReadSize = 0;
    int m_nSetCount = 0;
};

}  // namespace varnelox::testing

#endif  // VARNELOX_TESTS_SUPPORT_FAKE_DIALOG_H
