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

TEST(FileIdentityTest, TimeStampsInTheFutureCountAsRecent) {
    const Identity future = FileOfSize(100, kWrittenAt + 60 * kSecond);
    EXPECT_TRUE(ModifiedRecently(future, kWrittenAt));
    EXPECT_FALSE(StillCurrent(TakenAt(future, kWrittenAt), future, kWrittenAt + kSecond));
}

}  // namespace
}  // namespace varnelox::posix
