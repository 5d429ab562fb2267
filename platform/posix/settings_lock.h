// The write lock of a settings file: an exclusive advisory lock on a lock file
// beside it, waited for a bounded time in the calling thread. The settings
// file itself cannot carry the lock: each write replaces it by rename, so a
// lock on the old file would not stop a writer of the new one.
//
// Only those who may write the settings file can hold its lock: the lock file
// carries the settings file's write permissions and no read permission beyond
// its owner's, and it is opened for writing, so a user who may only read the
// settings file cannot open the lock file and sit on it.
//
// Fair to a waiting writer: before the lock file, each writer takes a second
// lock, the turnstile (a file of its own beside it, made and checked alike),
// and lets go of it as soon as it holds the lock. A waiter holds the turnstile
// while it waits, so a writer that comes later (a busy one saving again at
// once) waits behind it instead of taking the lock first. Writers that take
// the lock file only are still excluded by it.
//
// The wait polls with a short pause that grows to a millisecond: a save takes
// a few milliseconds, so a waiter must look often. It lets go of the module
// lock while it waits, so that the host's other threads' calls go on.
#ifndef VARNELOX_PLATFORM_POSIX_SETTINGS_LOCK_H
#define VARNELOX_PLATFORM_POSIX_SETTINGS_LOCK_H

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "platform/posix/system_calls.h"

namespace varnelox::posix {

// Holds the lock for the life of the object. Re-entrant within a thread: a
// thread that holds the lock of a lock file already (a host holding it across
// several calls, a write inside that) joins its own hold instead of waiting
// for itself, whatever path names the file; other threads and processes wait,
// as for any writer.
class SettingsLock {
  public:
    // pSettingsFile: the status of the settings file, or null when it does not
    // exist yet.
    SettingsLock(const std::string& lockPath, const std::string& turnstilePath,
                 const struct stat* pSettingsFile);
    ~SettingsLock();
    SettingsLock(const SettingsLock&) = delete;
    SettingsLock& operator=(const SettingsLock&) = delete;

    bool Held() const { return m_nError == 0; }
    // Why the lock is not held: ETIMEDOUT when another holder kept it for all
    // of the call's wait, EPERM for a lock file (or turnstile) that another
    // user planted, EINVAL for one that is no regular file, else the system's.
    int Error() const { return m_nError; }

  private:
    std::uint64_t m_nRecord = 0;  // the registry's record of the lock file
    bool m_bJoined = false;
    int m_nError = 0;
};

// Starts the calling thread's lock wait for a new call: all the waits of one
// call together last at most SettingsLockWait().
void StartCallLockWait();

// Around the host's fork: the registry of the library's lock files is held
// still before it; in the child every descriptor of a lock file (and of a
// turnstile) is closed and every hold forgotten, so that the child holds no
// lock of the parent's and takes a lock afresh when it writes.
void PrepareForkOfSettingsLocks();
void ParentAfterForkOfSettingsLocks();
void ChildAfterForkOfSettingsLocks();

}  // namespace varnelox::posix

#endif  // VARNELOX_PLATFORM_POSIX_SETTINGS_LOCK_H
