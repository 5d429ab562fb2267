// Key lists copied into a caller's buffer: every way a list can meet the end
// of the buffer, checked byte for byte and for writes past the buffer.
#include "formats/profile_calls.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace varnelox::profile {
namespace {

constexpr int16_t kListBufferSize = 1024;  // the section walk's list buffer
constexpr std::size_t kGuardSize = 512;    // longer than any name that could spill over
constexpr char kUnwritten = '\x7f';

// What the buffer must hold, worked out the long way: the names, each with its
// zero, then one more zero; a list that does not fit keeps its first
// nSize - 2 bytes and ends with two zeros.
std::string ExpectedList(const std::vector<std::string_view>& names, std::size_t nSize) {
    std::string full;
    for (std::string_view name : names) {
        full += name;
        full.push_back('\0');
    }
    full.push_back('\0');
    if (full.size() <= nSize) return full;
    if (nSize < 2) return std::string(1, '\0');
    return full.substr(0, nSize - 2) + std::string(2, '\0');
}

// The count a copy gives: the bytes before the last zero of a whole list, or
// nSize - 2 for a cut one.
int16_t ExpectedCount(const std::vector<std::string_view>& names, std::size_t nSize) {
    const std::size_t whole = ExpectedList(names, SIZE_MAX).size();
    if (whole <= nSize) return static_cast<int16_t>(whole - 1);
    return static_cast<int16_t>(nSize < 2 ? 0 : nSize - 2);
}

struct Copied {
    std::string list;  // the first bytes of the buffer, as many as ExpectedList gives
    int16_t count;
    bool guardIntact;
};

Copied Copy(const std::vector<std::string_view>& names, int16_t nSize) {
    const auto size = static_cast<std::size_t>(nSize);
    std::string buffer(size + kGuardSize, kUnwritten);
    const int16_t count = CopyNameList(names, buffer.data(), nSize);
    const std::string expected = ExpectedList(names, size);
    return {buffer.substr(0, expected.size()), count,
            buffer.find_first_not_of(kUnwritten, size) == std::string::npos};
}

std::string Shown(const std::string& bytes) {
    std::string shown;
    for (char c : bytes) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    return shown;
}

// The names before the boundary take every total from 1016 to 1024 bytes
// (zeros included), so that the list ends short of, on, or past the two bytes
// a cut list ends with; the next name is short, or far longer than any room.
TEST(ProfileKeyList, CutsSafelyAtEveryLengthNearTheEnd) {
    const std::string first(9, 'A');
    for (std::size_t total = 1016; total <= 1024; ++total) {
        const std::string filler(total - (first.size() + 1) - 1, 'A');
        for (std::size_t nextLength : {1u, 2u, 24u, 300u}) {
            const std::string next(nextLength, 'B');
            const std::vector<std::string_view> names = {first, filler, next, "C"};
            const Copied copied = Copy(names, kListBufferSize);
            SCOPED_TRACE("names before: " + std::to_string(total) +
                         " bytes, next name: " + std::to_string(nextLength));
            EXPECT_TRUE(copied.guardIntact) << "written past the buffer";
            const std::string expected = ExpectedList(names, kListBufferSize);
            EXPECT_EQ(Shown(copied.list), Shown(expected));
            EXPECT_EQ(copied.count, ExpectedCount(names, kListBufferSize));
        }
    }
}

// Every buffer size from one byte to more than the whole list.
TEST(ProfileKeyList, MatchesTheCutRuleForEverySize) {
    const std::vector<std::string_view> names = {"CTRL+ A", "b", "ALT+F9", "x"};
    const std::size_t fullSize = ExpectedList(names, SIZE_MAX).size();
    for (std::size_t size = 1; size <= fullSize + 2; ++size) {
        SCOPED_TRACE("buffer of " + std::to_string(size) + " bytes");
        const Copied copied = Copy(names, static_cast<int16_t>(size));
        EXPECT_TRUE(copied.guardIntact) << "written past the buffer";
        EXPECT_EQ(Shown(copied.list), Shown(ExpectedList(names, size)));
        EXPECT_EQ(copied.count, ExpectedCount(names, size));
    }
}

TEST(ProfileValueCopy, ABufferWithoutRoomIsLeftAlone) {
    char buffer[4] = {'x', 'y', 'z', kUnwritten};
    EXPECT_EQ(CopyCut("text", buffer, 0), 0);
    EXPECT_EQ(CopyCut("text", buffer, -1), 0);
    EXPECT_EQ(std::string(buffer, 4), std::string("xyz") + kUnwritten);
    EXPECT_EQ(CopyCut("text", buffer, 3), 2);
    EXPECT_STREQ(buffer, "te");
}

}  // namespace
}  // namespace varnelox::profile
