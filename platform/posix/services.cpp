// The Linux platform layer: the library's own module is the shared library
// file (found with dladdr) under the suite's name VARNELOX.DLL, language
// modules are read as data, dialog items are the host's, and settings files
// are served by the profile service.
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>

#include "module/text.h"
#include "platform/language_modules.h"
#include "platform/platform.h"
#include "platform/posix/file_names.h"
#include "platform/posix/host_dialog.h"
#include "platform/posix/profile.h"
#include "resources/builtin_resources.h"

namespace varnelox::posix {

namespace {

// An object inside the library; its address is the library's instance.
const char g_cInstanceAnchor = 0;

platform::ModuleHandle OwnInstance() {
    return reinterpret_cast<platform::ModuleHandle>(&g_cInstanceAnchor);
}

std::string OwnModulePath() {
    return SuiteModulePathOf(SharedObjectFileOf(&g_cInstanceAnchor));
}

int16_t GetModuleFileName(platform::ModuleHandle hModule, char* lpszBuffer, int16_t nSize) {
    const std::string path = hModule == OwnInstance()
                                 ? OwnModulePath()
                                 : platform::LanguageModulePath(hModule).value_or("");
    if (path.empty() || nSize <= 0 || path.size() >= static_cast<std::size_t>(nSize)) return 0;
    return platform::CopyTextOut(path, lpszBuffer, nSize);
}

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int16_t FileExists(const char* lpszPath) {
    return IsRegularFile(ResolvePathIgnoringCase(lpszPath)) ? 1 : 0;
}

platform::ModuleHandle LoadLibrary(const char* lpszPath) {
    const std::string path = ResolvePathIgnoringCase(lpszPath);
    if (!IsRegularFile(path)) return platform::kErrorFileNotFound;
    return platform::LoadLanguageModule(path);
}

void FreeLibrary(platform::ModuleHandle hModule) {
    platform::FreeLanguageModule(hModule);
}

int16_t LoadString(platform::ModuleHandle hModule, uint16_t wId, char* lpszBuffer, int16_t nSize) {
    std::string text;
    if (hModule == OwnInstance()) {
        if (const char* builtin = resources::FindBuiltinString(wId)) text = builtin;
    } else {
        text = platform::LanguageModuleString(hModule, wId);
    }
    return platform::CopyTextOut(text, lpszBuffer, nSize);
}

void UnlockSegment(int16_t) {
    // A Linux shared library's data needs no unlocking.
}

// Local memory: a handle is the block's address.
platform::LocalHandleValue LocalAlloc(uint16_t wFlags, std::size_t cbBytes) {
    void* block =
        (wFlags & platform::LMEM_ZEROINIT) != 0 ? std::calloc(1, cbBytes) : std::malloc(cbBytes);
    return reinterpret_cast<platform::LocalHandleValue>(block);
}

void* LocalLock(platform::LocalHandleValue hMem) {
    return reinterpret_cast<void*>(hMem);
}

platform::LocalHandleValue LocalHandle(const void* pMem) {
    return reinterpret_cast<platform::LocalHandleValue>(pMem);
}

int16_t LocalUnlock(platform::LocalHandleValue) {
    return 0;
}

platform::LocalHandleValue LocalFree(platform::LocalHandleValue hMem) {
    std::free(reinterpret_cast<void*>(hMem));
    return 0;
}

// Dialog items are the host's; without its services a read is empty text and
// a set does nothing.
std::mutex g_dialogLock;
VARNELOXDIALOGITEMS g_dialogItems{};

VARNELOXDIALOGITEMS CurrentDialogItems() {
    std::lock_guard<std::mutex> guard(g_dialogLock);
    return g_dialogItems;
}

void GetDlgItemText(HWND hDlg, int16_t nItem, char* lpszBuffer, int16_t nSize) {
    if (lpszBuffer == nullptr || nSize <= 0) return;
    lpszBuffer[0] = '\0';
    const VARNELOXDIALOGITEMS items = CurrentDialogItems();
    if (items.pfnGetItemText == nullptr) return;
    items.pfnGetItemText(hDlg, nItem, lpszBuffer, nSize);
    // Whatever the host did, the text ends within the buffer.
    lpszBuffer[nSize - 1] = '\0';
}

void SetDlgItemText(HWND hDlg, int16_t nItem, const char* lpszText) {
    const VARNELOXDIALOGITEMS items = CurrentDialogItems();
    if (items.pfnSetItemText != nullptr) items.pfnSetItemText(hDlg, nItem, lpszText);
}

// Only for reads that this service answers: a table that reads settings
// otherwise (a test's, a benchmark's) gets 0.
uint64_t ProfileRevision(const char* lpszFile) {
    if (platform::Api().GetPrivateProfileString != &posix::GetPrivateProfileString) return 0;
    return posix::GetProfileRevision(lpszFile);
}

// Compares as Windows does for text of its code page 1252: the letters of
// the code page equal their other case, A to Z among them; every other byte,
// ß included, compares as itself.
int lstrcmpi(const char* lpszFirst, const char* lpszSecond) {
    return text::CompareFoldedWindows1252(lpszFirst, lpszSecond);
}

const platform::Services kServices = {
    .GetPrivateProfileString = &posix::GetPrivateProfileString,
    .WritePrivateProfileString = &posix::WritePrivateProfileString,
    .GetProfileRevision = &ProfileRevision,
    .BeginProfileUpdate = &posix::BeginProfileUpdate,
    .EndProfileUpdate = &posix::EndProfileUpdate,
    .GetWindowsDirectory = &posix::GetWindowsDirectory,
    .GetOwnInstance = &OwnInstance,
    .GetModuleFileName = &GetModuleFileName,
    .FileExists = &FileExists,
    .LoadLibrary = &LoadLibrary,
    .FreeLibrary = &FreeLibrary,
    .LoadString = &LoadString,
    .UnlockSegment = &UnlockSegment,
    .LocalAlloc = &LocalAlloc,
    .LocalLock = &LocalLock,
    .LocalHandle = &LocalHandle,
    .LocalUnlock = &LocalUnlock,
    .LocalFree = &LocalFree,
    .GetDlgItemText = &GetDlgItemText,
    .SetDlgItemText = &SetDlgItemText,
    .lstrcmpi = &lstrcmpi,
    .bCompareFoldsWindows1252 = true,
    .BeginExportCall = &posix::BeginExportCall,
    .ForgetSettingsPaths = &posix::ForgetSettingsPaths,
    .cPathSeparator = '/',
};

}  // namespace

void SetDialogItems(const VARNELOXDIALOGITEMS* pItems) {
    std::lock_guard<std::mutex> guard(g_dialogLock);
    g_dialogItems = pItems != nullptr ? *pItems : VARNELOXDIALOGITEMS{};
}

void PrepareForkOfDialogItems() {
    g_dialogLock.lock();
}

void ParentAfterForkOfDialogItems() {
    g_dialogLock.unlock();
}

void ChildAfterForkOfDialogItems() {
    new (&g_dialogLock) std::mutex;
}

}  // namespace varnelox::posix

namespace varnelox::platform {
const Services& NativeServices() {
    return posix::kServices;
}
}  // namespace varnelox::platform
