/*
 * Binds a table of function pointers to the C library's calls and keeps two copies, a constant one
 * and one that callers can alter entry by entry. Beside them stand two adjustable wait times, held
 * as millisecond counts and turned back into durations when read. All of this is process-wide
 * state.
 */
#include "platform/posix/system_calls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace varnelox::posix {

namespace {

// open and mkostemp take their last argument only in some forms; the table
// takes it always.
constexpr SystemCalls kNative = {
    .Open = [](const char* lpszPath, int nFlags,
               mode_t mode) { return open(lpszPath, nFlags, mode); },
    .Read = &read,
    .Write = &write,
    .Close = &close,
    .Fsync = &fsync,
    .Fstat = [](int fd, struct stat* pInfo) { return fstat(fd, pInfo); },
    .Stat = [](const char* lpszPath, struct stat* pInfo) { return stat(lpszPath, pInfo); },
    .Lstat = [](const char* lpszPath, struct stat* pInfo) { return lstat(lpszPath, pInfo); },
    .Fchmod = &fchmod,
    .Fchown = &fchown,
    .Flock = &flock,
    .Rename = &rename,
    .Unlink = &unlink,
    .Mkdir = &mkdir,
    .Readlink = &readlink,
    .Mkostemp = [](char* lpszPattern, int nFlags) { return mkostemp(lpszPattern, nFlags); },
    .Opendir = &opendir,
    .Readdir = &readdir,
    .Closedir = &closedir,
    .InotifyInit = &inotify_init1,
    .InotifyAddWatch = &inotify_add_watch,
    .EpollCreate = &epoll_create1,
    .EpollCtl = &epoll_ctl,
    .TimerfdCreate = &timerfd_create,
    .TimerfdSettime = &timerfd_settime,
    .Dup3 = &dup3,
};

// Copied from a constexpr table, so it is filled before any dynamic initializer runs.
SystemCalls g_systemCalls = kNative;

// Relaxed order is enough for both counts: each stands alone and publishes no other data.
std::atomic<std::chrono::milliseconds::rep> g_nLockWaitMs{kSettingsLockWait.count()};
std::atomic<std::chrono::milliseconds::rep> g_nWatchRetryMs{kSettingsWatchRetry.count()};

}  // namespace

// Hands out the table itself, without a lock: replace entries only while no other thread calls
// through it.
SystemCalls& Sys() {
    return g_systemCalls;
}

const SystemCalls& NativeSystemCalls() {
    return kNative;
}

std::chrono::milliseconds SettingsLockWait() {
    return std::chrono::milliseconds(g_nLockWaitMs.load(std::memory_order_relaxed));
}

void SetSettingsLockWait(std::chrono::milliseconds bound) {
    // 250 ms is stored as 250; 0 or -5 stores 5000, so readers always get a positive bound.
    g_nLockWaitMs.store(bound.count() > 0 ? bound.count() : kSettingsLockWait.count(),
                        std::memory_order_relaxed);
}

std::chrono::milliseconds SettingsWatchRetry() {
    return std::chrono::milliseconds(g_nWatchRetryMs.load(std::memory_order_relaxed));
}

void SetSettingsWatchRetry(std::chrono::milliseconds interval) {
    // Zero must not get through: timerfd_settime takes a zero first expiry as an order to disarm
    // the timer.
    g_nWatchRetryMs.store(interval.count() > 0 ? interval.count() : kSettingsWatchRetry.count(),
                          std::memory_order_relaxed);
}

}  // namespace varnelox::posix
