// The write lock of a settings file: an exclusive advisory lock on a lock file
// beside it, waited for a bounded time. The settings file itself cannot carry
// the lock: each write replaces it by rename, so a lock on the old file would
// not stop a writer of the new one.
//
// Only those who may write the settings file can hold its lock: the lock file
// carries the settings file's write permissions and no read permission beyond
// its owner's, and it is opened for writing, so a user who may only read the
// settings file cannot open the lock file and sit on it.
#ifndef VARNELOX_PLATFORM_POSIX_SETTINGS_LOCK_H
#define VARNELOX_PLATFORM_POSIX_SETTINGS_LOCK_H

#include <sys/stat.h>

#include <chrono>
#include <string>

#include "platform/posix/settings_files.h"

namespace varnelox::posix {

// How long a writer waits for another writer of the same file before its
// write fails: long enough for any write, short enough that a stuck or
// hostile holder of the lock never blocks a client for good.
constexpr std::chrono::milliseconds kSettingsLockWait{5000};

// Holds the lock for the life of the object. Re-entrant within a thread: a
// thread that holds the lock of a lock file already (a host holding it across
// several calls, a write inside that) joins its own hold instead of waiting
// for itself; other threads and processes wait, as for any writer.
class SettingsLock {
  public:
    // pSettingsFile: the status of the settings file, or null when it does not
    // exist yet.
    SettingsLock(const std::string& lockPath, const struct stat* pSettingsFile);
    ~SettingsLock();
    SettingsLock(const SettingsLock&) = delete;
    SettingsLock& operator=(const SettingsLock&) = delete;

    // False when the lock file could not be opened, is not one the writers of
    // the settings file own, or the lock was not had within kSettingsLockWait.
    bool Held() const { return m_bHeld; }
    // True when the lock was not had because another holder kept it for the
    // whole wait.
    bool WaitRanOut() const { return m_bWaitRanOut; }

  private:
    std::string m_lockPath;
    bool m_bJoined;       // the thread held the lock already
    FileDescriptor m_fd;  // closing it releases the lock; none when joined
    bool m_bHeld = false;
    bool m_bWaitRanOut = false;
};

}  // namespace varnelox::posix

#endif  // VARNELOX_PLATFORM_POSIX_SETTINGS_LOCK_H
