// The system services that the library's logic calls, and nothing more.
//
// The logic never includes a system header: it reaches settings files, its own
// module, language modules, memory and dialog items only through this table.
// Each service carries the name and argument order of the system call it
// stands for, so the logic reads line by line against the algorithms it was
// written from. The Linux backend (platform/posix), the Windows backend
// (platform/win32) and the test fakes each provide one table.
#ifndef VARNELOX_PLATFORM_PLATFORM_H
#define VARNELOX_PLATFORM_PLATFORM_H

#include <cstddef>
#include <cstdint>

#include "varnelox.h"

namespace varnelox::platform {

// A module or instance handle. 0 is no module; LoadLibrary results below
// kFirstModuleHandle are error codes.
using ModuleHandle = std::uintptr_t;
constexpr ModuleHandle kFirstModuleHandle = 32;

// A local-memory handle; 0 is none.
using LocalHandleValue = std::uintptr_t;
constexpr uint16_t LMEM_FIXED = 0x0000;
constexpr uint16_t LMEM_ZEROINIT = 0x0040;

// Bytes of a path buffer, terminating zero included.
constexpr int kPathBufferSize = 260;

// The size of the local heap the module asks for at load.
constexpr uint16_t kLocalHeapSize = 1024;

struct Services {
    // --- Private settings files -------------------------------------------
    // Read one value (lpszKey non-null) or list a section's keys (lpszKey
    // null): the buffer always ends zero-terminated within nSize bytes. A
    // file name without a directory lies in the Windows directory.
    int16_t (*GetPrivateProfileString)(const char* lpszSection, const char* lpszKey,
                                       const char* lpszDefault, char* lpszBuffer, int16_t nSize,
                                       const char* lpszFile);
    // Write one value; a null value deletes the key, a null key the section.
    // Non-zero on success, 0 on failure (the old file is then left whole).
    int16_t (*WritePrivateProfileString)(const char* lpszSection, const char* lpszKey,
                                         const char* lpszValue, const char* lpszFile);
    // A number that changes whenever what GetPrivateProfileString reads from
    // the file may have changed, so that a caller can keep what it read; 0
    // when the service cannot tell, also when the table's
    // GetPrivateProfileString is not the one it answers for. Checks the file
    // against the disk as a read does. May be null: nothing can be told.
    uint64_t (*GetProfileRevision)(const char* lpszFile);
    // One operation's writes to a file, stored as one change of it. Between
    // BeginProfileUpdate and EndProfileUpdate, each WritePrivateProfileString
    // to that file is checked and gathered instead of written: its result says
    // whether it can be stored, and reads still see the file as it was.
    // EndProfileUpdate with bStore non-zero stores every gathered write at
    // once and gives non-zero only when the file now holds all of them; with
    // bStore 0 it drops them. It gives 0 when a gathered write was refused or
    // the file could not be written, and the file is then as it was. Updates
    // of one file nest: only the outermost end stores. BeginProfileUpdate
    // gives 0 when no update could be opened (nothing is then gathered).
    int16_t (*BeginProfileUpdate)(const char* lpszFile);
    int16_t (*EndProfileUpdate)(const char* lpszFile, int16_t bStore);

    // --- The Windows directory --------------------------------------------
    // Writes the directory (zero-terminated, at most nSize - 1 characters);
    // gives its length, 0 on failure.
    uint16_t (*GetWindowsDirectory)(char* lpszBuffer, uint16_t nSize);

    // --- Module, file and resource services -------------------------------
    // The handle that the system hands the load routine: the library's own
    // instance. Never 0 once the library is loaded.
    ModuleHandle (*GetOwnInstance)();
    // The full path of the module's file, zero-terminated within nSize; 0
    // when it cannot be had.
    int16_t (*GetModuleFileName)(ModuleHandle hModule, char* lpszBuffer, int16_t nSize);
    // OpenFile with OF_EXIST: 1 when the file exists, else 0. No file stays open.
    int16_t (*FileExists)(const char* lpszPath);
    // A resource module read from the file: a handle of kFirstModuleHandle
    // or more, or an error code below it. Language modules are read as data,
    // never run.
    ModuleHandle (*LoadLibrary)(const char* lpszPath);
    void (*FreeLibrary)(ModuleHandle hModule);
    // String resource wId of the module into the buffer, cut to nSize - 1
    // characters and zero-terminated; a missing id gives empty text. Gives
    // the number of characters copied.
    int16_t (*LoadString)(ModuleHandle hModule, uint16_t wId, char* lpszBuffer, int16_t nSize);
    // Releases the lock the start-up code took on the module's data segment.
    void (*UnlockSegment)(int16_t nSegment);

    // --- Local memory -------------------------------------------------------
    LocalHandleValue (*LocalAlloc)(uint16_t wFlags, std::size_t cbBytes);
    void* (*LocalLock)(LocalHandleValue hMem);
    LocalHandleValue (*LocalHandle)(const void* pMem);
    int16_t (*LocalUnlock)(LocalHandleValue hMem);
    // 0 when the block was released.
    LocalHandleValue (*LocalFree)(LocalHandleValue hMem);

    // --- Dialog items -------------------------------------------------------
    // The item's text, cut to nSize - 1 characters and zero-terminated;
    // empty text when the item has none.
    void (*GetDlgItemText)(HWND hDlg, int16_t nItem, char* lpszBuffer, int16_t nSize);
    void (*SetDlgItemText)(HWND hDlg, int16_t nItem, const char* lpszText);

    // --- Text -----------------------------------------------------------------
    // 0 when the texts are equal without regard to case.
    int (*lstrcmpi)(const char* lpszFirst, const char* lpszSecond);
    // True when lstrcmpi gives 0 for exactly the texts that are equal once the
    // case pairs of Windows-1252 are folded (text::FoldWindows1252), and for no
    // others: whole key names can then be matched through a folded index
    // instead of one lstrcmpi per name.
    bool bCompareFoldsWindows1252;

    // --- Export calls ---------------------------------------------------------
    // Called as each outermost export call begins: a settings file's cache
    // needs checking against the disk at most once per export call.
    void (*BeginExportCall)();
    // Forgets where the settings files were found: the next call takes the
    // Windows directory as it is then and finds each file anew (the module
    // data's reset to its state at load calls it). May be null.
    void (*ForgetSettingsPaths)();

    // The directory separator that paths formed by the library use.
    char cPathSeparator;
};

// The table in use: the backend's own unless a test installed another.
const Services& Api();

// The revision of the settings file through the table in use
// (Services::GetProfileRevision); 0 when it cannot tell.
inline uint64_t ProfileRevisionOf(const char* lpszFile) {
    const Services& api = Api();
    return api.GetProfileRevision != nullptr ? api.GetProfileRevision(lpszFile) : 0;
}

// The backend's own table (platform/posix or platform/win32).
const Services& NativeServices();

// Installs a replacement table (tests); null puts the backend's own back.
void InstallServices(const Services* pServices);

}  // namespace varnelox::platform

#endif  // VARNELOX_PLATFORM_PLATFORM_H
