// The private settings-file service on Linux: INI files in the Windows
// directory, cached in memory and revalidated once per export call, written
// by temporary file and rename under an advisory lock.
#ifndef VARNELOX_PLATFORM_POSIX_PROFILE_H
#define VARNELOX_PLATFORM_POSIX_PROFILE_H

#include <cstdint>
#include <functional>

namespace varnelox::posix {

int16_t GetPrivateProfileString(const char* lpszSection, const char* lpszKey,
                                const char* lpszDefault, char* lpszBuffer, int16_t nSize,
                                const char* lpszFile);
int16_t WritePrivateProfileString(const char* lpszSection, const char* lpszKey,
                                  const char* lpszValue, const char* lpszFile);
// The revision of what a read of the file gives now: the cached document's,
// or kNoDocumentRevision for a file that is missing or cannot be read. Checks
// the file against the disk as a read does.
std::uint64_t GetProfileRevision(const char* lpszFile);
// One operation's writes to a file, stored as one replacement of it (see
// platform::Services).
int16_t BeginProfileUpdate(const char* lpszFile);
int16_t EndProfileUpdate(const char* lpszFile, int16_t bStore);
// Runs body while this thread holds the write lock of the settings file, so
// that what body reads and writes of it is one step for every other writer.
// Writes made inside join the hold. False, without running body, when the
// lock could not be had within the write wait.
bool RunHoldingWriteLock(const char* lpszFile, const std::function<void()>& body);
// $VARNELOX_WINDOWS_DIR, else $XDG_CONFIG_HOME/gorvane, else ~/.config/gorvane.
uint16_t GetWindowsDirectory(char* lpszBuffer, uint16_t nSize);
// The settings files named without a directory lie in that directory. Reads
// take it from the environment at their first call and keep it; they take it
// again when a check finds a settings file gone, or a missing one possibly
// there, and after each write, which always takes it afresh.
// ForgetSettingsPaths makes the next call take it afresh and find every file
// anew (for a program that points the library at another directory, as
// tests do).
void ForgetSettingsPaths();
// Starts a new export call: each file's cache is checked against the disk at
// most once per call, and the call's lock waits together last at most the
// lock wait bound.
void BeginExportCall();

// The reason of the calling thread's last settings read or write, as errno
// gives it; 0 when it succeeded. A read succeeds when it got the file or found
// none (it gives the defaults); it fails, and gives the defaults, when a file
// is there that cannot be read: EFBIG over the size limit, EINVAL something
// other than a regular file, ELOOP a link the link rule does not follow, else
// the system's reason. A write fails with ETIMEDOUT when another writer held
// the lock for all of the call's wait, EPERM for a lock file another user
// planted, EINVAL for something other than a regular file in the settings
// file's place (or a value it cannot store), and else the system's reason
// (ENOTDIR, EACCES, EROFS, ENOSPC, EIO...).
int LastSettingsError();
// Records the reason of a settings write that was refused before it reached
// the service (a name that the file cannot hold, say).
void RecordSettingsError(int nError);

// Around the host's fork: the cache and the open updates are held still
// before it; in the child, only the forking thread's updates remain.
void PrepareForkOfProfileService();
void ParentAfterForkOfProfileService();
void ChildAfterForkOfProfileService();

// How many times a settings file was checked against the disk (stat calls)
// since the process started: tests and benchmarks count them.
std::uint64_t ProfileFileChecks();
// How many times a settings file's bytes were parsed since the process started.
std::uint64_t ProfileFileParses();

}  // namespace varnelox::posix

#endif  // VARNELOX_PLATFORM_POSIX_PROFILE_H
