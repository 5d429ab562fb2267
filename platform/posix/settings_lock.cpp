#include "platform/posix/settings_lock.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <thread>
#include <unordered_map>
#include <utility>

#include "platform/thread_owned.h"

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

// Descriptors closed one by one where the kernel cannot close a range.
constexpr unsigned kMostDescriptorsClosed = 65536;

// What the waiting child reports.
constexpr char kLockTaken = 'y';
constexpr char kLockFailed = 'n';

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
    // A mode that cannot be changed leaves the lock as usable as before.
    if ((lock.st_mode & 07777) != wanted && fchmod(fd, wanted) != 0) return;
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

// Milliseconds from now to the deadline, rounded up, at least 0.
int MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// Closes every descriptor but the two, with raw system calls.
void CloseAllBut(int first, int second) {
    const unsigned low = static_cast<unsigned>(std::min(first, second));
    const unsigned high = static_cast<unsigned>(std::max(first, second));
    const auto closeRange = [](unsigned from, unsigned to) {
        if (from > to) return;
        if (syscall(SYS_close_range, from, to, 0) == 0) return;
        // A kernel without close_range: one by one, as far as descriptors go.
        for (unsigned fd = from; fd <= to && fd < kMostDescriptorsClosed; ++fd)
            syscall(SYS_close, fd);
    };
    if (low > 0) closeRange(0, low - 1);
    if (high > low + 1) closeRange(low + 1, high - 1);
    closeRange(high + 1, ~0U);
}

// The child's part of WaitInChild: raw system calls only, since the child of a
// process with other threads may use nothing that another thread could have
// held at the fork.
[[noreturn]] void BlockForLockAndReport(int fd, int reportFd) {
    // The child got a copy of every descriptor, among them those by which
    // other threads hold this very lock: kept, they would keep the lock held
    // after those threads let it go, and the child would wait for itself.
    CloseAllBut(fd, reportFd);
    long result;
    do result = syscall(SYS_flock, fd, LOCK_EX);
    while (result != 0 && errno == EINTR);
    const char byReport = result == 0 ? kLockTaken : kLockFailed;
    syscall(SYS_write, reportFd, &byReport, 1);
    syscall(SYS_exit_group, 0);
    __builtin_unreachable();
}

// A wait for the lock that blocks in flock in a child process: the system
// queues it with the other writers and hands it the lock as soon as it is
// free, where polling could miss every free moment between the writes of a
// busy writer. The child shares the open lock file with the caller, so the
// lock it takes is the caller's; then it exits. The caller waits for its word
// until the deadline and ends it then. A process, not a thread: nothing of
// the wait runs on in the library once the call has returned, so the library
// may be unloaded at any time.
LockResult WaitInChild(int fd, std::chrono::steady_clock::time_point deadline) {
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return PollForLock(fd, deadline);
    // _Fork: no fork handlers of the host program run for this short child.
    const pid_t child = _Fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return PollForLock(fd, deadline);
    }
    if (child == 0) BlockForLockAndReport(fd, report[1]);
    close(report[1]);
    LockResult outcome = LockResult::kWaitRanOut;
    for (;;) {
        pollfd readable{report[0], POLLIN, 0};
        const int nReady = poll(&readable, 1, MillisecondsLeft(deadline));
        if (nReady < 0 && errno == EINTR) continue;
        if (nReady > 0) {
            char byReport = kLockFailed;
            outcome = read(report[0], &byReport, 1) == 1 && byReport == kLockTaken
                          ? LockResult::kHeld
                          : LockResult::kFailed;
        } else if (nReady < 0) {
            outcome = LockResult::kFailed;
        }
        break;
    }
    // A child ended just after it took the lock leaves it with the caller's
    // descriptor, which the caller closes on failure.
    if (outcome != LockResult::kHeld) kill(child, SIGKILL);
    close(report[0]);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return outcome;
}

LockResult LockWithin(int fd, std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return LockResult::kHeld;
    if (errno != EWOULDBLOCK && errno != EINTR) return LockResult::kFailed;
    return WaitInChild(fd, deadline);
}

int OpenLockFile(const std::string& lockPath, const struct stat* pSettingsFile) {
    // A new lock file gets the write permissions that a new settings file gets
    // (the umask applies to both), or those of the existing settings file.
    const mode_t createMode = pSettingsFile ? LockFileMode(pSettingsFile->st_mode) : kWriteBits;
    // O_NONBLOCK: a FIFO in the lock file's place is refused at once.
    return open(lockPath.c_str(),
                O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, createMode);
}

// How many holds of each lock path the thread has. A lock file opened a
// second time would be a second, conflicting lock (flock locks belong to the
// open file), so a thread that holds one goes on using it.
using HeldLocks = std::unordered_map<std::string, int>;

bool JoinHeldLock(const std::string& lockPath) {
    HeldLocks* held = platform::ThreadOwned<HeldLocks>::IfAny();
    if (held == nullptr) return false;
    const auto found = held->find(lockPath);
    if (found == held->end()) return false;
    ++found->second;
    return true;
}

}  // namespace

SettingsLock::SettingsLock(const std::string& lockPath, const struct stat* pSettingsFile)
    : m_lockPath(lockPath),
      m_bJoined(JoinHeldLock(lockPath)),
      m_fd(m_bJoined ? -1 : OpenLockFile(lockPath, pSettingsFile)) {
    if (m_bJoined) {
        m_bHeld = true;
        return;
    }
    if (!m_fd.Valid()) return;
    struct stat lock {};
    if (fstat(m_fd.Get(), &lock) != 0 || !S_ISREG(lock.st_mode)) return;
    if (!TrustedLockFile(lock, pSettingsFile)) return;
    RepairLockFile(m_fd.Get(), lock, pSettingsFile);
    const LockResult result = LockWithin(m_fd.Get(), kSettingsLockWait);
    m_bHeld = result == LockResult::kHeld;
    m_bWaitRanOut = result == LockResult::kWaitRanOut;
    if (m_bHeld) platform::ThreadOwned<HeldLocks>::Get()[lockPath] = 1;
}

SettingsLock::~SettingsLock() {
    if (!m_bHeld) return;
    HeldLocks& held = platform::ThreadOwned<HeldLocks>::Get();
    const auto found = held.find(m_lockPath);
    if (found != held.end() && --found->second == 0) held.erase(found);
    platform::ThreadOwned<HeldLocks>::ReleaseIfEmpty();
    // The outermost hold's file closes after this, and the lock goes with it.
}

}  // namespace varnelox::posix
