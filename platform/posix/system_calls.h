// The system calls of the Linux settings service, its lock, its change watch
// and its file lookup: they reach the system only through this one table, so
// that a test can replace any entry (to fail its n-th call with a chosen
// errno, say) without root and without a file system that fails on demand.
// The table starts out holding the system's own calls.
#ifndef VARNELOX_PLATFORM_POSIX_SYSTEM_CALLS_H
#define VARNELOX_PLATFORM_POSIX_SYSTEM_CALLS_H

#include <dirent.h>
#include <sys/epoll.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace varnelox::posix {

struct SystemCalls {
    int (*Open)(const char* lpszPath, int nFlags, mode_t mode);
    ssize_t (*Read)(int fd, void* pBuffer, std::size_t cbSize);
    ssize_t (*Write)(int fd, const void* pBytes, std::size_t cbSize);
    int (*Close)(int fd);
    int (*Fsync)(int fd);
    int (*Fstat)(int fd, struct stat* pInfo);
    int (*Stat)(const char* lpszPath, struct stat* pInfo);
    int (*Lstat)(const char* lpszPath, struct stat* pInfo);
    int (*Fchmod)(int fd, mode_t mode);
    int (*Fchown)(int fd, uid_t owner, gid_t group);
    int (*Flock)(int fd, int nOperation);
    int (*Rename)(const char* lpszFrom, const char* lpszTo);
    int (*Unlink)(const char* lpszPath);
    int (*Mkdir)(const char* lpszPath, mode_t mode);
    ssize_t (*Readlink)(const char* lpszPath, char* pBuffer, std::size_t cbSize);
    // Creates a file of a name that no one can foresee from the pattern (its
    // last six characters XXXXXX), exclusively and for its owner only.
    int (*Mkostemp)(char* lpszPattern, int nFlags);
    DIR* (*Opendir)(const char* lpszPath);
    struct dirent* (*Readdir)(DIR* pDirectory);
    int (*Closedir)(DIR* pDirectory);
    int (*InotifyInit)(int nFlags);
    int (*InotifyAddWatch)(int fd, const char* lpszPath, std::uint32_t dwMask);
    int (*EpollCreate)(int nFlags);
    int (*EpollCtl)(int epfd, int nOperation, int fd, struct epoll_event* pEvent);
    int (*TimerfdCreate)(int nClock, int nFlags);
    int (*TimerfdSettime)(int fd, int nFlags, const struct itimerspec* pValue,
                          struct itimerspec* pOld);
    int (*Dup3)(int fdOld, int fdNew, int nFlags);
};

// The table in use.
SystemCalls& Sys();
// The system's own calls (tests put entries back from it).
const SystemCalls& NativeSystemCalls();

// How long a writer waits in all, in one call, for other writers of the file:
// long enough for any save, short enough that a stuck or hostile holder of the
// lock never blocks a client for good.
constexpr std::chrono::milliseconds kSettingsLockWait{5000};

// The bound in force: kSettingsLockWait unless a test set another.
std::chrono::milliseconds SettingsLockWait();
// Sets that bound (tests: so that a wait for a stuck holder takes a moment);
// a bound of 0 or less puts the clients' 5 seconds back.
void SetSettingsLockWait(std::chrono::milliseconds bound);

// How often the change watch looks at the files while it cannot set its
// watches: every second, unless a test set another pace (0 or less puts the
// second back).
constexpr std::chrono::milliseconds kSettingsWatchRetry{1000};
std::chrono::milliseconds SettingsWatchRetry();
void SetSettingsWatchRetry(std::chrono::milliseconds interval);

}  // namespace varnelox::posix

#endif  // VARNELOX_PLATFORM_POSIX_SYSTEM_CALLS_H
