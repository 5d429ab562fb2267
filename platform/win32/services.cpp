// The Windows platform layer: the system's own settings-file, module, memory
// and dialog-item services. Only language modules differ from the system's
// way: a candidate file is read as data by the shared resource reader and
// never loaded as code, so a hostile file cannot run anything in a client.
#include <cstring>
#include <string>

#include "module/text.h"
#include "platform/language_modules.h"
#include "platform/platform.h"
#include "platform/win32/module_instance.h"
#include "platform/win32/profile_update.h"
#include "platform/win32/system.h"

// The image base of the module this code is linked into: the DLL, or a test
// program that links the library's objects itself.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace varnelox::win32 {

namespace {

static_assert(platform::kErrorFileNotFound == ERROR_FILE_NOT_FOUND);
static_assert(platform::kErrorBadFormat == ERROR_BAD_FORMAT);

// The instance the system handed DllMain; 0 until then.
HINSTANCE g_hOwnInstance = nullptr;

HINSTANCE OwnInstanceHandle() {
    return g_hOwnInstance != nullptr ? g_hOwnInstance : reinterpret_cast<HINSTANCE>(&__ImageBase);
}

platform::ModuleHandle OwnInstance() {
    return reinterpret_cast<platform::ModuleHandle>(OwnInstanceHandle());
}

int16_t ReadProfileString(const char* lpszSection, const char* lpszKey, const char* lpszDefault,
                          char* lpszBuffer, int16_t nSize, const char* lpszFile) {
    if (lpszBuffer == nullptr || nSize <= 0) return 0;
    return static_cast<int16_t>(::GetPrivateProfileStringA(
        lpszSection, lpszKey, lpszDefault, lpszBuffer, static_cast<DWORD>(nSize), lpszFile));
}

uint16_t WindowsDirectory(char* lpszBuffer, uint16_t nSize) {
    if (lpszBuffer == nullptr || nSize == 0) return 0;
    const UINT nLength = ::GetWindowsDirectoryA(lpszBuffer, nSize);
    // A directory that does not fit is reported by its size, not written.
    if (nLength == 0 || nLength >= nSize) {
        lpszBuffer[0] = '\0';
        return 0;
    }
    return static_cast<uint16_t>(nLength);
}

int16_t ModuleFileName(platform::ModuleHandle hModule, char* lpszBuffer, int16_t nSize) {
    if (lpszBuffer == nullptr || nSize <= 0) return 0;
    lpszBuffer[0] = '\0';
    if (hModule == OwnInstance()) {
        const DWORD nLength =
            ::GetModuleFileNameA(OwnInstanceHandle(), lpszBuffer, static_cast<DWORD>(nSize));
        // A path cut to the buffer is no path.
        if (nLength == 0 || nLength >= static_cast<DWORD>(nSize)) {
            lpszBuffer[0] = '\0';
            return 0;
        }
        return static_cast<int16_t>(nLength);
    }
    const std::string path = platform::LanguageModulePath(hModule).value_or("");
    if (path.empty() || path.size() >= static_cast<std::size_t>(nSize)) return 0;
    return platform::CopyTextOut(path, lpszBuffer, nSize);
}

bool IsFile(const char* lpszPath) {
    const DWORD dwAttributes = ::GetFileAttributesA(lpszPath);
    return dwAttributes != INVALID_FILE_ATTRIBUTES &&
           (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

int16_t FileExists(const char* lpszPath) {
    return lpszPath != nullptr && IsFile(lpszPath) ? 1 : 0;
}

platform::ModuleHandle LoadResourceModule(const char* lpszPath) {
    if (lpszPath == nullptr || !IsFile(lpszPath)) return platform::kErrorFileNotFound;
    return platform::LoadLanguageModule(lpszPath);
}

void FreeResourceModule(platform::ModuleHandle hModule) {
    platform::FreeLanguageModule(hModule);
}

int16_t LoadResourceString(platform::ModuleHandle hModule, uint16_t wId, char* lpszBuffer,
                           int16_t nSize) {
    if (lpszBuffer == nullptr || nSize <= 0) return 0;
    if (hModule == OwnInstance()) {
        // A missing id leaves the buffer alone on some systems.
        lpszBuffer[0] = '\0';
        return static_cast<int16_t>(::LoadStringA(OwnInstanceHandle(), wId, lpszBuffer, nSize));
    }
    return platform::CopyTextOut(platform::LanguageModuleString(hModule, wId), lpszBuffer, nSize);
}

void UnlockDataSegment(int16_t) {
    // A Win32 module's data is never locked by its start-up code.
}

// The table's LMEM_ flags have the values of the system's own.
platform::LocalHandleValue AllocateLocal(uint16_t wFlags, std::size_t cbBytes) {
    return reinterpret_cast<platform::LocalHandleValue>(::LocalAlloc(wFlags, cbBytes));
}

void* LockLocal(platform::LocalHandleValue hMem) {
    return ::LocalLock(reinterpret_cast<HLOCAL>(hMem));
}

platform::LocalHandleValue HandleOfLocal(const void* pMem) {
    return reinterpret_cast<platform::LocalHandleValue>(::LocalHandle(pMem));
}

int16_t UnlockLocal(platform::LocalHandleValue hMem) {
    return ::LocalUnlock(reinterpret_cast<HLOCAL>(hMem)) ? 1 : 0;
}

platform::LocalHandleValue FreeLocal(platform::LocalHandleValue hMem) {
    return reinterpret_cast<platform::LocalHandleValue>(
        ::LocalFree(reinterpret_cast<HLOCAL>(hMem)));
}

void ReadDialogItem(HWND hDlg, int16_t nItem, char* lpszBuffer, int16_t nSize) {
    if (lpszBuffer == nullptr || nSize <= 0) return;
    // An item that does not exist leaves the buffer as it was.
    lpszBuffer[0] = '\0';
    ::GetDlgItemTextA(hDlg, nItem, lpszBuffer, nSize);
    lpszBuffer[nSize - 1] = '\0';
}

void WriteDialogItem(HWND hDlg, int16_t nItem, const char* lpszText) {
    ::SetDlgItemTextA(hDlg, nItem, lpszText);
}

int CompareIgnoringCase(const char* lpszFirst, const char* lpszSecond) {
    return ::lstrcmpiA(lpszFirst, lpszSecond);
}

void BeginCall() {
    // The system's profile functions read the file afresh at every call.
}

const platform::Services kServices = {
    .GetPrivateProfileString = &ReadProfileString,
    .WritePrivateProfileString = &WriteProfileString,
    // The system's profile functions tell nothing of a file's changes.
    .GetProfileRevision = nullptr,
    .BeginProfileUpdate = &BeginProfileUpdate,
    .EndProfileUpdate = &EndProfileUpdate,
    .GetWindowsDirectory = &WindowsDirectory,
    .GetOwnInstance = &OwnInstance,
    .GetModuleFileName = &ModuleFileName,
    .FileExists = &FileExists,
    .LoadLibrary = &LoadResourceModule,
    .FreeLibrary = &FreeResourceModule,
    .LoadString = &LoadResourceString,
    .UnlockSegment = &UnlockDataSegment,
    .LocalAlloc = &AllocateLocal,
    .LocalLock = &LockLocal,
    .LocalHandle = &HandleOfLocal,
    .LocalUnlock = &UnlockLocal,
    .LocalFree = &FreeLocal,
    .GetDlgItemText = &ReadDialogItem,
    .SetDlgItemText = &WriteDialogItem,
    .lstrcmpi = &CompareIgnoringCase,
    // The system's compare follows the locale: it may take more texts as
    // equal than the case pairs of the code page (ß as "ss", a soft hyphen
    // as nothing), so whole names go through it one by one.
    .bCompareFoldsWindows1252 = false,
    .BeginExportCall = &BeginCall,
    .ForgetSettingsPaths = nullptr,
    .cPathSeparator = '\\',
};

}  // namespace

void RecordOwnInstance(HINSTANCE hInstance) {
    g_hOwnInstance = hInstance;
}

}  // namespace varnelox::win32

namespace varnelox::platform {
const Services& NativeServices() {
    return win32::kServices;
}
}  // namespace varnelox::platform
