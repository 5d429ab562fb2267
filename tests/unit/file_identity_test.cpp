// When a cached copy of a settings file may be trusted without reading the
// file again, also on file systems whose time stamps are coarse.
#include "platform/posix/file_identity.h"

#include <gtest/gtest.h>

namespace varnelox::posix {
namespace {

constexpr std::int64_t kSecond = kNsPerSecond;
constexpr std::int64_t kWrittenAt = 1'000 * kSecond;

Identity FileOfSize(off_t size, std::int64_t modifiedNs = kWrittenAt) {
    return Identity{1, 2, size, modifiedNs, modifiedNs};
}

TEST(FileIdentityTest, CopyOfASettledFileStaysCurrentUntilTheFileChanges) {
    const CachedIdentity cached = TakenAt(FileOfSize(100), kWrittenAt + 5 * kSecond);
    EXPECT_TRUE(StillCurrent(cached, FileOfSize(100), kWrittenAt + 6 * kSecond));
    EXPECT_FALSE(StillCurrent(cached, FileOfSize(101), kWrittenAt + 6 * kSecond));
    EXPECT_FALSE(
        StillCurrent(cached, FileOfSize(100, kWrittenAt + 5 * kSecond), kWrittenAt + 6 * kSecond));
}

TEST(FileIdentityTest, CopyTakenWhileTheFileSettledIsReadAgainOnceItHasSettled) {
    // Read half a second after a write. A second write of the same size in the
    // same coarse second leaves the identity as it was.
    const CachedIdentity cached = TakenAt(FileOfSize(100), kWrittenAt + kSecond / 2);
    EXPECT_FALSE(cached.bSettled);
    EXPECT_FALSE(StillCurrent(cached, FileOfSize(100), kWrittenAt + kSecond))
        << "still within the two seconds";
    EXPECT_FALSE(StillCurrent(cached, FileOfSize(100), kWrittenAt + 10 * kSecond))
        << "settled since, but the copy may hold the first of two writes";
    const CachedIdentity reread = TakenAt(FileOfSize(100), kWrittenAt + 10 * kSecond);
    EXPECT_TRUE(StillCurrent(reread, FileOfSize(100), kWrittenAt + 11 * kSecond));
}

// A file dated ahead settles by its change time: it is not read again at
// every check for ever.
TEST(FileIdentityTest, TimeStampsInTheFutureSettleByTheChangeTime) {
    constexpr std::int64_t kAhead = kWrittenAt + 3600 * kSecond;
    const Identity justChanged{1, 2, 100, kAhead, kWrittenAt};
    EXPECT_TRUE(ModifiedRecently(justChanged, kWrittenAt + kSecond));
    EXPECT_FALSE(StillCurrent(TakenAt(justChanged, kWrittenAt + kSecond), justChanged,
                              kWrittenAt + kSecond));
    const CachedIdentity settled = TakenAt(justChanged, kWrittenAt + 3 * kSecond);
    EXPECT_TRUE(settled.bSettled);
    EXPECT_TRUE(StillCurrent(settled, justChanged, kWrittenAt + 4 * kSecond));
    EXPECT_FALSE(StillCurrent(settled, Identity{1, 2, 100, kAhead, kWrittenAt + 4 * kSecond},
                              kWrittenAt + 4 * kSecond))
        << "a change afterwards moves the change time";
    const Identity allAhead{1, 2, 100, kAhead, kAhead};
    EXPECT_TRUE(ModifiedRecently(allAhead, kWrittenAt)) << "no time stamp tells";
}

}  // namespace
}  // namespace varnelox::posix
