#include "platform/posix/settings_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "platform/module_lock.h"

namespace varnelox::posix {

namespace {

using Clock = std::chrono::steady_clock;

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr mode_t kSharedWriteBits = S_IWGRP | S_IWOTH;
constexpr uid_t kRoot = 0;

// The first pause between two tries for a lock that is taken, and the
// longest: short at first, so that a lock held for one quick write is had
// soon after it is free, and never long against a save of a few milliseconds.
constexpr std::chrono::microseconds kFirstRetryPause{20};
constexpr std::chrono::microseconds kLongestRetryPause{1000};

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
        if (Sys().Fchown(fd, pSettingsFile->st_uid, pSettingsFile->st_gid) != 0) return;
    } else if (lock.st_uid != geteuid()) {
        return;
    }
    // A mode that cannot be changed leaves the lock as usable as before.
    if ((lock.st_mode & 07777) != wanted) (void)Sys().Fchmod(fd, wanted);
}

// ---------------------------------------------------------------------------
// The registry of the lock files the library has open

// A lock file (or turnstile) open in this process, and who holds its lock.
struct OpenLockFile {
    std::uint64_t nRecord;
    int fd;
    dev_t device = 0;
    ino_t inode = 0;
    std::thread::id holder;  // none: not (yet) held
    int nHolds = 0;
};

// Every descriptor of a lock file is recorded here from the moment it is
// opened (the open is made under the registry's mutex, which a fork waits
// for), so that a child of the host can close every one of them.
class LockFileRegistry {
  public:
    // Opens the file and records its descriptor; 0 (errno set) when it could
    // not be opened.
    std::uint64_t Open(const std::string& path, mode_t mode, int* pFd) {
        std::lock_guard guard(m_mutex);
        // Room first, so that recording cannot fail once the file is open.
        m_files.reserve(m_files.size() + 1);
        // O_NONBLOCK: a FIFO in the file's place is refused at once.
        const int fd =
            Sys().Open(path.c_str(),
                       O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, mode);
        if (fd < 0) return 0;
        const std::uint64_t nRecord = m_nNextRecord++;
        m_files.push_back(OpenLockFile{nRecord, fd, 0, 0, std::thread::id(), 0});
        *pFd = fd;
        return nRecord;
    }

    // Closes the record's descriptor, unless a fork closed it already (its
    // number may belong to another file by now).
    void Close(std::uint64_t nRecord) {
        std::lock_guard guard(m_mutex);
        const auto found = Find(nRecord);
        if (found == m_files.end()) return;
        const int fd = found->fd;
        m_files.erase(found);
        // Nothing is left on the heap while no lock file is open: a host may
        // unload the library at any time.
        if (m_files.empty()) std::vector<OpenLockFile>().swap(m_files);
        Sys().Close(fd);
    }

    void MarkHeld(std::uint64_t nRecord, const struct stat& info) {
        std::lock_guard guard(m_mutex);
        const auto found = Find(nRecord);
        if (found == m_files.end()) return;
        found->device = info.st_dev;
        found->inode = info.st_ino;
        found->holder = std::this_thread::get_id();
        found->nHolds = 1;
    }

    // The record of the lock on that file which the calling thread holds,
    // with one more hold on it; 0 when it holds none.
    std::uint64_t Join(const struct stat& info) {
        std::lock_guard guard(m_mutex);
        const std::thread::id self = std::this_thread::get_id();
        for (OpenLockFile& file : m_files) {
            if (file.holder == self && file.nHolds > 0 && file.device == info.st_dev &&
                file.inode == info.st_ino) {
                ++file.nHolds;
                return file.nRecord;
            }
        }
        return 0;
    }

    // Drops one hold of a joined lock.
    void Leave(std::uint64_t nRecord) {
        std::lock_guard guard(m_mutex);
        const auto found = Find(nRecord);
        if (found != m_files.end() && found->nHolds > 1) --found->nHolds;
    }

    void PrepareFork() { m_mutex.lock(); }
    void ParentAfterFork() { m_mutex.unlock(); }
    void ChildAfterFork() {
        new (&m_mutex) std::mutex;
        for (const OpenLockFile& file : m_files) Sys().Close(file.fd);
        std::vector<OpenLockFile>().swap(m_files);
    }

  private:
    std::vector<OpenLockFile>::iterator Find(std::uint64_t nRecord) {
        return std::find_if(m_files.begin(), m_files.end(),
                            [&](const OpenLockFile& file) { return file.nRecord == nRecord; });
    }

    std::mutex m_mutex;
    std::vector<OpenLockFile> m_files;
    std::uint64_t m_nNextRecord = 1;
};

// Built in static storage and never destroyed, like the module lock.
LockFileRegistry& Registry() {
    alignas(LockFileRegistry) static unsigned char storage[sizeof(LockFileRegistry)];
    static LockFileRegistry* registry = new (storage) LockFileRegistry;
    return *registry;
}

// Closes a registry record at the end of a scope.
struct RecordCloser {
    std::uint64_t nRecord = 0;
    ~RecordCloser() {
        if (nRecord != 0) Registry().Close(nRecord);
    }
};

// ---------------------------------------------------------------------------
// Waiting

// How long the calling thread's current call has waited for locks so far.
// A trivially destructible thread_local: see platform/thread_owned.h.
thread_local std::int64_t t_nWaitedNs = 0;

std::int64_t NanosecondsOf(Clock::duration duration) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(duration).count();
}

// Tries for the lock now and then until the deadline: 0 once it is held,
// ETIMEDOUT when it was not had by then, or the system's reason.
int PollForLock(int fd, Clock::time_point deadline) {
    std::chrono::microseconds pause = kFirstRetryPause;
    for (;;) {
        if (Sys().Flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
        if (errno != EWOULDBLOCK && errno != EINTR) return errno;
        const Clock::time_point now = Clock::now();
        if (now >= deadline) return ETIMEDOUT;
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, kLongestRetryPause);
    }
}

// Takes the lock of the open file: at once when it is free, else waiting for
// what is left of the call's wait, with the module lock let go.
int TakeLock(int fd) {
    if (Sys().Flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno != EWOULDBLOCK && errno != EINTR) return errno;
    const std::int64_t nLeftNs = NanosecondsOf(SettingsLockWait()) - t_nWaitedNs;
    if (nLeftNs <= 0) return ETIMEDOUT;
    const Clock::time_point start = Clock::now();
    const int nResult = platform::TheModuleLock().LetGoWhile(
        [&] { return PollForLock(fd, start + std::chrono::nanoseconds(nLeftNs)); });
    t_nWaitedNs += NanosecondsOf(Clock::now() - start);
    return nResult;
}

// The reason a lock file that could not be opened (or is no regular file) is
// refused: EPERM when another user put it there, EINVAL when it is something
// else than a regular file, else the system's reason for the failed open.
int RefusalReason(const std::string& path, int nOpenError, const struct stat* pSettingsFile) {
    struct stat planted {};
    if (Sys().Lstat(path.c_str(), &planted) != 0) return nOpenError;
    if (!TrustedLockFile(planted, pSettingsFile)) return EPERM;
    if (!S_ISREG(planted.st_mode)) return EINVAL;
    return nOpenError;
}

// Opens a lock file (or turnstile), records it and checks that it may be
// used: 0, its record and its status, or the reason why not.
int OpenChecked(const std::string& path, const struct stat* pSettingsFile, RecordCloser& record,
                int* pFd, struct stat* pInfo) {
    // A new lock file gets the write permissions that a new settings file gets
    // (the umask applies to both), or those of the existing settings file.
    const mode_t createMode = pSettingsFile ? LockFileMode(pSettingsFile->st_mode) : kWriteBits;
    record.nRecord = Registry().Open(path, createMode, pFd);
    if (record.nRecord == 0) return RefusalReason(path, errno, pSettingsFile);
    if (Sys().Fstat(*pFd, pInfo) != 0) return errno;
    if (!TrustedLockFile(*pInfo, pSettingsFile)) return EPERM;
    if (!S_ISREG(pInfo->st_mode)) return EINVAL;
    RepairLockFile(*pFd, *pInfo, pSettingsFile);
    return 0;
}

}  // namespace

SettingsLock::SettingsLock(const std::string& lockPath, const std::string& turnstilePath,
                           const struct stat* pSettingsFile) {
    RecordCloser lock;
    int fd = -1;
    struct stat info {};
    m_nError = OpenChecked(lockPath, pSettingsFile, lock, &fd, &info);
    if (m_nError != 0) return;
    // The thread's own hold of the same lock file, whatever path named it:
    // a second open file would be a second, conflicting lock.
    if (const std::uint64_t nHeld = Registry().Join(info); nHeld != 0) {
        m_nRecord = nHeld;
        m_bJoined = true;
        return;
    }
    RecordCloser turnstile;
    int turnstileFd = -1;
    struct stat turnstileInfo {};
    m_nError = OpenChecked(turnstilePath, pSettingsFile, turnstile, &turnstileFd, &turnstileInfo);
    if (m_nError == 0) m_nError = TakeLock(turnstileFd);
    if (m_nError == 0) m_nError = TakeLock(fd);
    if (m_nError != 0) return;
    Registry().MarkHeld(lock.nRecord, info);
    m_nRecord = std::exchange(lock.nRecord, 0);
    // The turnstile closes here: the next writer in line may come forward.
}

SettingsLock::~SettingsLock() {
    if (m_nRecord == 0) return;
    if (m_bJoined)
        Registry().Leave(m_nRecord);
    else
        Registry().Close(m_nRecord);  // the lock goes with the last descriptor
}

void StartCallLockWait() {
    t_nWaitedNs = 0;
}

void PrepareForkOfSettingsLocks() {
    Registry().PrepareFork();
}

void ParentAfterForkOfSettingsLocks() {
    Registry().ParentAfterFork();
}

void ChildAfterForkOfSettingsLocks() {
    Registry().ChildAfterFork();
}

}  // namespace varnelox::posix
