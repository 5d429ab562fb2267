#include "platform/posix/settings_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

namespace varnelox::posix {

namespace {

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr mode_t kSharedWriteBits = S_IWGRP | S_IWOTH;
constexpr uid_t kRoot = 0;

// The first pause between two tries for a lock that is taken, and the
// longest: short at first, so that a lock held for one quick write is had
// soon after it is free.
constexpr std::chrono::microseconds kFirstRetryPause{50};
constexpr std::chrono::microseconds kLongestRetryPause{5000};

// The lock file's mode: the write permissions of the settings file (its owner
// always among them), nothing else. Whoever may write the settings file may
// open the lock file for writing; no one else may open it at all.
mode_t LockFileMode(mode_t settingsMode) {
    return (settingsMode & kWriteBits) | S_IWUSR;
}

// A lock file that another user planted could be held by that user at will.
// Trusted: one of the writer's own, root's, or the settings file owner's; or
// any, for a settings file that others may write too.
bool TrustedLockFile(const struct stat& lock, const struct stat* pSettingsFile) {
    if (lock.st_uid == geteuid() || lock.st_uid == kRoot) return true;
    if (pSettingsFile == nullptr) return false;
    return lock.st_uid == pSettingsFile->st_uid || (pSettingsFile->st_mode & kSharedWriteBits) != 0;
}

// Gives the lock file the owner and mode it should have where the writer may:
// a lock file root made belongs to the settings file's owner, and one left by
// an older writer loses the read permissions that let others hold it. A lock
// file with other names (hard links) is left as it is: the change would reach
// another file.
void RepairLockFile(int fd, const struct stat& lock, const struct stat* pSettingsFile) {
    if (lock.st_nlink != 1) return;
    const mode_t wanted = LockFileMode(pSettingsFile ? pSettingsFile->st_mode : lock.st_mode);
    if (geteuid() == kRoot && pSettingsFile != nullptr &&
        (lock.st_uid != pSettingsFile->st_uid || lock.st_gid != pSettingsFile->st_gid)) {
        if (fchown(fd, pSettingsFile->st_uid, pSettingsFile->st_gid) != 0) return;
    } else if (lock.st_uid != geteuid()) {
        return;
    }
    if ((lock.st_mode & 07777) != wanted) (void)fchmod(fd, wanted);
}

enum class LockResult { kHeld, kFailed, kWaitRanOut };

// Tries for the lock now and then until the deadline.
LockResult PollForLock(int fd, std::chrono::steady_clock::time_point deadline) {
    std::chrono::microseconds pause = kFirstRetryPause;
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return LockResult::kHeld;
        if (errno != EWOULDBLOCK && errno != EINTR) return LockResult::kFailed;
        if (std::chrono::steady_clock::now() >= deadline) return LockResult::kWaitRanOut;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, kLongestRetryPause);
    }
}

// A wait for the lock that blocks in flock on a thread of its own: the system
// queues it with the other writers and hands it the lock when it is free,
// where polling could miss every free moment between the writes of a busy
// writer. The caller waits for that thread at most the bound. A wait given up
// on keeps its duplicate of the descriptor (the same open file, so the same
// lock) and lets the lock go as soon as it gets it.
struct BlockingWait {
    std::mutex mutex;
    std::condition_variable finished;
    bool bFinished = false;
    bool bHeld = false;
    bool bGivenUp = false;
};

// Lock files (device, inode) for which a given-up wait still blocks: no second
// thread is left waiting on the same holder; a caller polls instead.
using FileKey = std::pair<dev_t, ino_t>;
std::mutex g_givenUpMutex;
std::set<FileKey> g_givenUp;

void WaitBlocking(const std::shared_ptr<BlockingWait>& wait, int waitFd, FileKey key) {
    int result;
    do result = flock(waitFd, LOCK_EX);
    while (result != 0 && errno == EINTR);
    std::unique_lock lock(wait->mutex);
    wait->bFinished = true;
    wait->bHeld = result == 0;
    const bool bGivenUp = wait->bGivenUp;
    lock.unlock();
    wait->finished.notify_all();
    // Held, the lock stays with the caller's descriptor of the same open file;
    // given up, closing the last descriptor lets it go.
    close(waitFd);
    if (bGivenUp) {
        std::lock_guard givenUp(g_givenUpMutex);
        g_givenUp.erase(key);
    }
}

LockResult LockWithin(int fd, std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return LockResult::kHeld;
    if (errno != EWOULDBLOCK && errno != EINTR) return LockResult::kFailed;
    struct stat info {};
    if (fstat(fd, &info) != 0) return LockResult::kFailed;
    const FileKey key{info.st_dev, info.st_ino};
    {
        std::lock_guard givenUp(g_givenUpMutex);
        if (g_givenUp.count(key) != 0) return PollForLock(fd, deadline);
    }
    const int waitFd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (waitFd < 0) return PollForLock(fd, deadline);
    auto wait = std::make_shared<BlockingWait>();
    try {
        std::thread(WaitBlocking, wait, waitFd, key).detach();
    } catch (const std::system_error&) {
        close(waitFd);
        return PollForLock(fd, deadline);
    }
    std::unique_lock lock(wait->mutex);
    if (wait->finished.wait_until(lock, deadline, [&] { return wait->bFinished; }))
        return wait->bHeld ? LockResult::kHeld : LockResult::kFailed;
    wait->bGivenUp = true;
    std::lock_guard givenUp(g_givenUpMutex);
    g_givenUp.insert(key);
    return LockResult::kWaitRanOut;
}

int OpenLockFile(const std::string& lockPath, const struct stat* pSettingsFile) {
    // A new lock file gets the write permissions that a new settings file gets
    // (the umask applies to both), or those of the existing settings file.
    const mode_t createMode = pSettingsFile ? LockFileMode(pSettingsFile->st_mode) : kWriteBits;
    // O_NONBLOCK: a FIFO in the lock file's place is refused at once.
    return open(lockPath.c_str(),
                O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, createMode);
}

}  // namespace

SettingsLock::SettingsLock(const std::string& lockPath, const struct stat* pSettingsFile)
    : m_fd(OpenLockFile(lockPath, pSettingsFile)) {
    if (!m_fd.Valid()) return;
    struct stat lock {};
    if (fstat(m_fd.Get(), &lock) != 0 || !S_ISREG(lock.st_mode)) return;
    if (!TrustedLockFile(lock, pSettingsFile)) return;
    RepairLockFile(m_fd.Get(), lock, pSettingsFile);
    const LockResult result = LockWithin(m_fd.Get(), kSettingsLockWait);
    m_bHeld = result == LockResult::kHeld;
    m_bWaitRanOut = result == LockResult::kWaitRanOut;
}

}  // namespace varnelox::posix
