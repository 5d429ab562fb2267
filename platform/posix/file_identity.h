// What a cache knows of a file: its identity when the copy was taken, and
// whether the file had settled by then.
//
// Time stamps can be coarser than the time between two writes of the same
// size, so a file modified within the last two seconds may change again
// without its identity changing. A copy taken in that window is trusted only
// after one more read once the file has settled.
#ifndef VARNELOX_PLATFORM_POSIX_FILE_IDENTITY_H
#define VARNELOX_PLATFORM_POSIX_FILE_IDENTITY_H

#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <cstdint>

namespace varnelox::posix {

constexpr std::int64_t kSettlingTimeNs = 2'000'000'000;
constexpr std::int64_t kNsPerSecond = 1'000'000'000;

struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool operator==(const Identity&) const = default;
};

inline std::int64_t Nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * kNsPerSecond + time.tv_nsec;
}

inline Identity IdentityOf(const struct stat& info) {
    return Identity{info.st_dev, info.st_ino, info.st_size, Nanoseconds(info.st_mtim),
                    Nanoseconds(info.st_ctim)};
}

inline std::int64_t NowNs() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

// A modification time in the future says nothing of when the file last
// changed: any program may set it so. Its change time then tells, which the
// system sets to the present at every change and no program can set ahead;
// a file whose change time lies in the future too counts as recent.
inline bool ModifiedRecently(const Identity& identity, std::int64_t nowNs = NowNs()) {
    const std::int64_t changedNs =
        identity.modifiedNs > nowNs ? identity.changedNs : identity.modifiedNs;
    return nowNs - changedNs < kSettlingTimeNs;
}

struct CachedIdentity {
    Identity identity;
    bool bSettled = false;  // taken when the file had not been modified for two seconds
};

inline CachedIdentity TakenAt(const Identity& identity, std::int64_t nowNs = NowNs()) {
    return CachedIdentity{identity, !ModifiedRecently(identity, nowNs)};
}

// True when a copy with the cached identity still holds what the file holds.
inline bool StillCurrent(const CachedIdentity& cached, const Identity& now,
                         std::int64_t nowNs = NowNs()) {
    return cached.bSettled && cached.identity == now && !ModifiedRecently(now, nowNs);
}

}  // namespace varnelox::posix

#endif  // VARNELOX_PLATFORM_POSIX_FILE_IDENTITY_H
