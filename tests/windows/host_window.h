// A top-level window with real EDIT controls, addressed as a dialog
// addresses its items: by the parent's handle and the control's id.
#ifndef VARNELOX_TESTS_WINDOWS_HOST_WINDOW_H
#define VARNELOX_TESTS_WINDOWS_HOST_WINDOW_H

#include <windows.h>

#include <string>

namespace varnelox::testing {

// Gives tests a real parent window whose EDIT children can be reached by id. The constructor
// registers the class, creates the parent and then the fields, with ids counted up from
// kFirstFieldId. If the parent fails, Handle() is null and Error() holds the system's code, so
// callers check Handle() first. Text() and SetText() find their control anew on each call.
constexpr int kFirstFieldId = 101;
constexpr int kFieldCount = 3;

inline LRESULT CALLBACK HostWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

// A window with three EDIT controls, ids 101 to 103.
class HostWindow {
  public:
    HostWindow() {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = &HostWindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "VarneloxTestHost";
        RegisterClassA(&windowClass);  // fails harmlessly when already registered
        m_hWnd = CreateWindowExA(0, windowClass.lpszClassName, "hotkeys", WS_OVERLAPPEDWINDOW, 0, 0,
                                 400, 200, nullptr, nullptr, windowClass.hInstance, nullptr);
        if (m_hWnd == nullptr) {
            // Read at once, before another system call can replace the code.
            m_dwError = GetLastError();
            return;
        }
        for (int i = 0; i < kFieldCount; ++i) {
            CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL,
                            10, 10 + 30 * i, 360, 24, m_hWnd,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstFieldId + i)),
                            windowClass.hInstance, nullptr);
        }
    }
    ~HostWindow() {
        // Destroying the parent destroys its child controls too, so their handles need not be
        // kept.
        if (m_hWnd != nullptr) DestroyWindow(m_hWnd);
    }
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    HWND Handle() const { return m_hWnd; }
    DWORD Error() const { return m_dwError; }

    std::string Text(int nId) const {
        const HWND hField = GetDlgItem(m_hWnd, nId);
        // One more than the length, for the terminator that GetWindowTextA writes; the resize then
        // cuts the text to the characters copied. Without a control both calls give 0 and the
        // result is empty.
        std::string text(static_cast<std::size_t>(GetWindowTextLengthA(hField)) + 1, '\0');
        text.resize(static_cast<std::size_t>(
            GetWindowTextA(hField, text.data(), static_cast<int>(text.size()))));
        return text;
    }
    void SetText(int nId, const std::string& text) const {
        SetWindowTextA(GetDlgItem(m_hWnd, nId), text.c_str());
    }

  private:
    HWND m_hWnd = nullptr;
    DWORD m_dwError = 0;
};

}  // namespace varnelox::testing

#endif  // VARNELOX_TESTS_WINDOWS_HOST_WINDOW_H
