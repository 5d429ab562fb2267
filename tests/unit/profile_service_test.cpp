// The Linux settings-file service over real files in a temporary Windows
// directory: reads into callers' buffers, writes that keep the rest of the
// file, the per-call cache, and failed writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/profile.h"
#include "tests/support/temp_dir.h"

namespace varnelox::posix {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::ScopedWindowsDir;
using testing::TempDir;
using testing::WriteFile;

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { m_old ? setenv(m_name, m_old->c_str(), 1) : unsetenv(m_name); }

  private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// Sets a file's modification time to long ago, as a file that has settled.
void Age(const fs::path& path) {
    const timespec times[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

class ProfileService : public ::testing::Test {
  protected:
    ProfileService() { ForgetSettingsPaths(); }

    // One value read as an export call makes it.
    std::string Read(const char* section, const char* key, const char* def = "DEF",
                     int16_t size = 100, const char* file = "BRIMOLAX.INI") {
        BeginExportCall();
        std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 1), '\x7f');
        GetPrivateProfileString(section, key, def, buffer.data(), size, file);
        return std::string(buffer.data());
    }
    // The key list of a section, as the raw bytes the buffer received.
    std::string List(const char* section, int16_t size = 1024, const char* file = "BRIMOLAX.INI",
                     int16_t* pCount = nullptr) {
        BeginExportCall();
        std::string buffer(static_cast<std::size_t>(size), '\x7f');
        const int16_t count =
            GetPrivateProfileString(section, nullptr, "", buffer.data(), size, file);
        if (pCount) *pCount = count;
        return buffer;
    }
    int16_t Write(const char* section, const char* key, const char* value,
                  const char* file = "BRIMOLAX.INI") {
        BeginExportCall();
        return WritePrivateProfileString(section, key, value, file);
    }
    fs::path File(const char* name = "BRIMOLAX.INI") const { return m_dir.Path() / name; }

    TempDir m_dir;
    ScopedWindowsDir m_windows{m_dir.Path()};
};

// The directory is taken from the environment once, not at every call: again
// only when a file is found gone (or a missing one may have appeared), and
// after ForgetSettingsPaths.
TEST_F(ProfileService, TakesTheDirectoryAgainOnlyWhenAFileIsGoneOrAfterAReset) {
    WriteFile(File(), "[Keys]\r\nPanLeft=A\r\n");
    Age(File());
    EXPECT_EQ(Read("Keys", "PanLeft"), "A");
    const TempDir other;
    WriteFile(other.Path() / "BRIMOLAX.INI", "[Keys]\r\nPanLeft=B\r\n");
    Age(other.Path() / "BRIMOLAX.INI");
    {
        const ScopedEnv moved("VARNELOX_WINDOWS_DIR", other.Path().c_str());
        EXPECT_EQ(Read("Keys", "PanLeft"), "A");
        ForgetSettingsPaths();
        EXPECT_EQ(Read("Keys", "PanLeft"), "B");
    }
    fs::remove(other.Path() / "BRIMOLAX.INI");
    EXPECT_EQ(Read("Keys", "PanLeft"), "A");
}

TEST_F(ProfileService, ReadsIntoTheCallersBuffer) {
    WriteFile(File(), "[Keys]\r\nPanLeft = \"CTRL+left_arrow\"\r\nEmpty=\r\nLong=0123456789\r\n");
    EXPECT_EQ(Read("keys", "panleft"), "CTRL+left_arrow");
    EXPECT_EQ(Read("Keys", "Empty"), "");
    EXPECT_EQ(Read("Keys", "Long", "", 5), "0123");
    EXPECT_EQ(Read("Keys", "Long", "", 1), "");
    EXPECT_EQ(Read("Keys", "Missing"), "DEF");
    EXPECT_EQ(Read("Keys", "Missing", nullptr), "");
    EXPECT_EQ(Read("Keys", "Missing", "default text", 8), "default");
    EXPECT_EQ(Read("Other", "PanLeft"), "DEF");
    EXPECT_EQ(Read("Keys", "PanLeft", "DEF", 100, "NOFILE.INI"), "DEF");

    char untouched[4] = "abc";
    EXPECT_EQ(GetPrivateProfileString("Keys", "PanLeft", "", untouched, 0, "BRIMOLAX.INI"), 0);
    EXPECT_STREQ(untouched, "abc");
    char value[100];
    EXPECT_EQ(GetPrivateProfileString("Keys", "Long", "", value, 100, "BRIMOLAX.INI"), 10);
}

TEST_F(ProfileService, ListsKeysAndCutsALongList) {
    WriteFile(File(), "[AssignableKeys]\nCTRL+ A=1\n;x=2\nb=\nCTRL+ A=3\n");
    int16_t count = 0;
    EXPECT_EQ(List("assignablekeys", 1024, "BRIMOLAX.INI", &count).substr(0, 19),
              std::string("CTRL+ A\0b\0CTRL+ A\0\0", 19));
    EXPECT_EQ(count, 18);
    // Room for "CTRL+ A", "b" and "CT": the last name is cut, two zeros end it.
    EXPECT_EQ(List("AssignableKeys", 14, "BRIMOLAX.INI", &count),
              std::string("CTRL+ A\0b\0CT\0\0", 14));
    EXPECT_EQ(count, 12);
    EXPECT_EQ(List("AssignableKeys", 1).substr(0, 1), std::string(1, '\0'));
    EXPECT_EQ(List("Missing", 8).substr(0, 1), std::string(1, '\0'));
    EXPECT_EQ(List("Missing", 8, "NOFILE.INI").substr(0, 1), std::string(1, '\0'));
}

TEST_F(ProfileService, FindsFileNamesWithoutRegardToCase) {
    WriteFile(m_dir.Path() / "brimolax.ini", "[Keys]\nPanLeft=x\n");
    WriteFile(m_dir.Path() / "Sub" / "Deeper" / "gorvane.ini", "[Languages]\nCurrent=de\n");
    EXPECT_EQ(Read("Keys", "PanLeft"), "x");
    const std::string absolute = (m_dir.Path() / "SUB" / "deeper" / "GORVANE.INI").string();
    EXPECT_EQ(Read("Languages", "Current", "", 100, absolute.c_str()), "de");
    std::string windowsStyle = absolute;
    for (char& c : windowsStyle)
        if (c == '/') c = '\\';
    EXPECT_EQ(Read("Languages", "Current", "", 100, windowsStyle.c_str()), "de");

    // A write goes to the file that exists; a new file keeps the name as given.
    EXPECT_NE(Write("Keys", "PanRight", "y"), 0);
    EXPECT_EQ(ReadFile(m_dir.Path() / "brimolax.ini"), "[Keys]\nPanLeft=x\nPanRight=y\n");
    EXPECT_NE(Write("AssignableKeys", "a", "1", "SELDRIN.INI"), 0);
    EXPECT_TRUE(fs::exists(m_dir.Path() / "SELDRIN.INI"));
    EXPECT_FALSE(fs::exists(m_dir.Path() / "BRIMOLAX.INI"));
}

TEST(ProfileWindowsDirectory, ComesFromTheEnvironment) {
    struct Case {
        const char* windowsDir;
        const char* configHome;
        const char* home;
        const char* expected;
    };
    for (const Case& c : {Case{"/srv/win/", "/cfg", "/home/u", "/srv/win"},
                          Case{nullptr, "/cfg", "/home/u", "/cfg/gorvane"},
                          Case{"", "relative", "/home/u", "/home/u/.config/gorvane"},
                          Case{nullptr, nullptr, "/home/u", "/home/u/.config/gorvane"}}) {
        ScopedEnv windows("VARNELOX_WINDOWS_DIR", c.windowsDir);
        ScopedEnv config("XDG_CONFIG_HOME", c.configHome);
        ScopedEnv home("HOME", c.home);
        char buffer[260];
        EXPECT_EQ(GetWindowsDirectory(buffer, sizeof buffer), std::string(c.expected).size());
        EXPECT_STREQ(buffer, c.expected);
        char small[5];
        GetWindowsDirectory(small, sizeof small);
        EXPECT_EQ(std::string(small), std::string(c.expected).substr(0, 4));
    }
}

TEST_F(ProfileService, WriteKeepsEverythingElseByteForByte) {
    const std::string before =
        "; written by hand\r\n\r\n[Keys]\r\n  panleft = old ; not a comment\r\n"
        "odd line\r\nZoomIn=\"x\"\r\n\r\n[Other]\rcr=only\r[Tail]\r\nlast=1";
    WriteFile(File(), before);
    EXPECT_NE(Write("Keys", "PanLeft", "CTRL+left_arrow"), 0);
    EXPECT_NE(Write("KEYS", "PanRight", "ALT+right_arrow"), 0);
    EXPECT_NE(Write("New", "k", ""), 0);
    EXPECT_EQ(ReadFile(File()),
              "; written by hand\r\n\r\n[Keys]\r\n  panleft =CTRL+left_arrow\r\n"
              "odd line\r\nZoomIn=\"x\"\r\nPanRight=ALT+right_arrow\r\n\r\n[Other]\rcr=only\r"
              "[Tail]\r\nlast=1\r\n[New]\r\nk=\r\n");
    EXPECT_EQ(Read("Keys", "PanLeft"), "CTRL+left_arrow");
    EXPECT_EQ(Read("New", "k"), "");
}

// In a file of lone-CR and LF line ends, new keys and a removed one leave each
// blank line a line of its own.
TEST_F(ProfileService, WritesKeepBlankLinesOfMixedLineEnds) {
    WriteFile(File(), "[Languages]\rCurrent=Deutsch\rOld=1\n\n\n[Deutsch]\r");
    EXPECT_NE(Write("Languages", "Old", nullptr), 0);
    EXPECT_NE(Write("Languages", "First", "1"), 0);
    EXPECT_NE(Write("Languages", "Second", "2"), 0);
    EXPECT_EQ(ReadFile(File()), "[Languages]\rCurrent=Deutsch\nFirst=1\nSecond=2\n\n\n[Deutsch]\r");
}

TEST_F(ProfileService, CreatesFileAndDirectory) {
    const fs::path nested = m_dir.Path() / "not" / "yet";
    ScopedWindowsDir windows(nested);
    EXPECT_NE(Write("Keys", "PanLeft", " A"), 0);
    EXPECT_EQ(ReadFile(nested / "BRIMOLAX.INI"), "[Keys]\r\nPanLeft=A\r\n");
    EXPECT_EQ(Read("Keys", "PanLeft"), "A");
}

TEST_F(ProfileService, DeletesKeysAndSections) {
    WriteFile(File(), "[AssignableKeys]\nz=1\ny=2\n[Keep]\nk=v\n");
    EXPECT_NE(Write("AssignableKeys", "y", nullptr), 0);
    EXPECT_EQ(Read("AssignableKeys", "y"), "DEF");
    EXPECT_NE(Write("AssignableKeys", nullptr, nullptr), 0);
    EXPECT_EQ(ReadFile(File()), "[Keep]\nk=v\n");
    for (const char* key : {"first", "second", "third"})
        EXPECT_NE(Write("AssignableKeys", key, "1"), 0);
    EXPECT_EQ(List("AssignableKeys").substr(0, 20), std::string("first\0second\0third\0\0", 20));
    EXPECT_EQ(Read("Keep", "k"), "v");
}

TEST_F(ProfileService, DeletingWhatIsNotThereSucceedsWithoutWriting) {
    EXPECT_NE(Write("Keys", nullptr, nullptr), 0);
    EXPECT_NE(Write("Keys", "PanLeft", nullptr), 0);
    EXPECT_TRUE(fs::is_empty(m_dir.Path()));

    WriteFile(File(), "[Keys]\nPanLeft=1\n");
    Age(File());
    const auto before = fs::last_write_time(File());
    EXPECT_NE(Write("Other", nullptr, nullptr), 0);
    EXPECT_NE(Write("Keys", "PanRight", nullptr), 0);
    EXPECT_EQ(fs::last_write_time(File()), before);
}

TEST_F(ProfileService, WriteKeepsFileModeAndSymbolicLink) {
    const fs::path real = m_dir.Path() / "real" / "brimolax.ini";
    WriteFile(real, "[Keys]\n");
    ASSERT_EQ(chmod(real.c_str(), 0600), 0);
    fs::create_symlink(real, File());
    EXPECT_NE(Write("Keys", "PanLeft", "x"), 0);
    EXPECT_TRUE(fs::is_symlink(File()));
    EXPECT_EQ(ReadFile(real), "[Keys]\nPanLeft=x\n");
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(ProfileService, RefusesWhatCannotBeStoredAsOneLine) {
    WriteFile(File(), "[Keys]\nPanLeft=1\n");
    EXPECT_EQ(Write("Keys", "PanLeft", "x\r\n[Keys]\r\nPanRight=y"), 0);
    EXPECT_EQ(Write("Keys", "a=b", "x"), 0);
    EXPECT_EQ(Write(nullptr, "PanLeft", "x"), 0);
    EXPECT_EQ(ReadFile(File()), "[Keys]\nPanLeft=1\n");
}

TEST_F(ProfileService, FailedWriteReturnsZero) {
    // Where a directory should be there is a file: nothing can be created.
    WriteFile(m_dir.Path() / "plain", "not a directory");
    const std::string beneathFile = (m_dir.Path() / "plain" / "BRIMOLAX.INI").string();
    EXPECT_EQ(Write("Keys", "PanLeft", "x", beneathFile.c_str()), 0);
    // A settings file that is a directory can be neither read nor replaced.
    fs::create_directory(m_dir.Path() / "DIR.INI");
    EXPECT_EQ(Write("Keys", "PanLeft", "x", "DIR.INI"), 0);
    EXPECT_EQ(Read("Keys", "PanLeft", "DEF", 100, "DIR.INI"), "DEF");
}

// --- The cache -------------------------------------------------------------

TEST_F(ProfileService, SeesAnotherProgramsChangeAtTheNextCall) {
    WriteFile(File(), "[Keys]\nPanLeft=aaaa\n");
    EXPECT_EQ(Read("Keys", "PanLeft"), "aaaa");
    // Same size, same second, and the same inode: only a fresh look shows it.
    WriteFile(File(), "[Keys]\nPanLeft=bbbb\n");
    EXPECT_EQ(Read("Keys", "PanLeft"), "bbbb");
    // The same after the file settled and was then changed back to an old time stamp.
    Age(File());
    EXPECT_EQ(Read("Keys", "PanLeft"), "bbbb");
    WriteFile(File(), "[Keys]\nPanLeft=cccc\n");
    Age(File());
    EXPECT_EQ(Read("Keys", "PanLeft"), "cccc");
    // Removed, then created again under another spelling.
    fs::remove(File());
    EXPECT_EQ(Read("Keys", "PanLeft"), "DEF");
    WriteFile(m_dir.Path() / "Brimolax.Ini", "[Keys]\nPanLeft=dddd\n");
    EXPECT_EQ(Read("Keys", "PanLeft"), "dddd");
}

TEST_F(ProfileService, ChecksEachFileOncePerExportCall) {
    WriteFile(File(), "[Keys]\nPanLeft=1\n");
    WriteFile(File("GORVANE.INI"), "[Languages]\nCurrent=de\n");
    Age(File());
    Age(File("GORVANE.INI"));
    Age(m_dir.Path());
    char buffer[100];
    for (int call = 0; call < 3; ++call) {
        BeginExportCall();
        const std::uint64_t before = ProfileFileChecks();
        for (int read = 0; read < 6; ++read) {
            GetPrivateProfileString("Keys", "PanLeft", "", buffer, 100, "BRIMOLAX.INI");
            GetPrivateProfileString("Languages", "Current", "", buffer, 100, "GORVANE.INI");
            GetPrivateProfileString("x", "y", "", buffer, 100, "MISSING.INI");
        }
        // The first call finds the files; after that one check of each.
        if (call > 0) {
            EXPECT_EQ(ProfileFileChecks() - before, 3u) << "call " << call;
        }
        EXPECT_STREQ(buffer, "");
    }

    // A missing file whose directory settled costs one check too, and is seen
    // as soon as another program creates it.
    WriteFile(File("MISSING.INI"), "[x]\ny=found\n");
    EXPECT_EQ(Read("x", "y", "", 100, "MISSING.INI"), "found");
}

TEST_F(ProfileService, OwnWriteIsSeenWithinTheSameCall) {
    WriteFile(File(), "[Keys]\nPanLeft=1\n");
    char buffer[100];
    BeginExportCall();
    GetPrivateProfileString("Keys", "PanLeft", "", buffer, 100, "BRIMOLAX.INI");
    EXPECT_NE(WritePrivateProfileString("Keys", "PanLeft", "2", "BRIMOLAX.INI"), 0);
    EXPECT_NE(WritePrivateProfileString("Keys", "PanRight", "3", "brimolax.ini"), 0);
    const std::uint64_t before = ProfileFileChecks();
    GetPrivateProfileString("Keys", "PanLeft", "", buffer, 100, "BRIMOLAX.INI");
    EXPECT_STREQ(buffer, "2");
    GetPrivateProfileString("Keys", "PanRight", "", buffer, 100, "BRIMOLAX.INI");
    EXPECT_STREQ(buffer, "3");
    EXPECT_EQ(ProfileFileChecks(), before);
}

// A write merges with what is on the disk, not with what the cache last saw.
TEST_F(ProfileService, WriteStartsFromTheFileNotTheCache) {
    WriteFile(File(), "[Keys]\nPanLeft=1\n");
    EXPECT_EQ(Read("Keys", "PanLeft"), "1");
    WriteFile(File(), "[Keys]\nPanLeft=1\nZoomIn=other program\n");
    char buffer[100];
    GetPrivateProfileString("Keys", "PanLeft", "", buffer, 100, "BRIMOLAX.INI");
    EXPECT_NE(WritePrivateProfileString("Keys", "PanRight", "2", "BRIMOLAX.INI"), 0);
    EXPECT_EQ(ReadFile(File()), "[Keys]\nPanLeft=1\nZoomIn=other program\nPanRight=2\n");
}

// Threads reading and writing at once through one cache lose no write and
// read only whole values.
TEST_F(ProfileService, ThreadsShareTheCacheSafely) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            const std::string mine = "key" + std::to_string(t);
            char buffer[100];
            for (int round = 0; round < kRounds; ++round) {
                BeginExportCall();
                const std::string value = std::to_string(round);
                WritePrivateProfileString("Keys", mine.c_str(), value.c_str(), "BRIMOLAX.INI");
                GetPrivateProfileString("Keys", mine.c_str(), "", buffer, 100, "BRIMOLAX.INI");
                EXPECT_EQ(buffer, value);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(Read("Keys", ("key" + std::to_string(t)).c_str()), std::to_string(kRounds - 1));
}

}  // namespace
}  // namespace varnelox::posix
