// A settled settings file that changes between two reads is seen by the
// second, however it changed, although the steady state keeps each file's
// parsed hotkeys and display names: every file the reads use, changed in
// every way by which a check can tell a file changed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/language_suite.h"

namespace varnelox::testing {
namespace {

namespace fs = std::filesystem;

// Long enough before now that the library trusts what it read of a file.
constexpr time_t kSettledAgeSeconds = 60;

// How a file goes from its first bytes to bytes that read differently.
enum class Change {
    kContents,   // the same size and the same modification time: only the change time tells
    kSize,       // other bytes of another size, the same modification time
    kTimeStamp,  // the same size, another modification time, also in the past
    kRename,     // a new file of the same size and modification time renamed over it
};

const char* NameOf(Change change) {
    switch (change) {
        case Change::kContents:
            return "contents";
        case Change::kSize:
            return "size";
        case Change::kTimeStamp:
            return "time stamp";
        case Change::kRename:
            return "rename";
    }
    return "?";
}

void SetModified(const fs::path& path, time_t seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

time_t ModifiedOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mtim.tv_sec;
}

// Puts the bytes in the file's place in the way of the change. sameSize and
// otherSize read differently from the first bytes; sameSize has their size.
void ApplyChange(Change change, const fs::path& path, const std::string& sameSize,
                 const std::string& otherSize) {
    const time_t modified = ModifiedOf(path);
    switch (change) {
        case Change::kContents:
            WriteFile(path, sameSize);
            SetModified(path, modified);
            break;
        case Change::kSize:
            WriteFile(path, otherSize);
            SetModified(path, modified);
            break;
        case Change::kTimeStamp:
            WriteFile(path, sameSize);
            SetModified(path, modified - 10);
            break;
        case Change::kRename: {
            const fs::path temporary = path.string() + ".new";
            WriteFile(temporary, sameSize);
            SetModified(temporary, modified);
            fs::rename(temporary, path);
            break;
        }
    }
}

// One settings file, three texts of it, and what a read through the library
// gives now.
struct SettingsFileCase {
    const char* lpszName;
    std::string first;
    std::string sameSize;   // reads differently, the size of first
    std::string otherSize;  // reads as sameSize does, another size
    std::function<std::string(const LibraryCopy&)> read;
    std::string readFirst;
    std::string readChanged;
};

std::string PanLeftText(const LibraryCopy& library) {
    HOTKEYSET set;
    library->READHOTKEYSET(&set);
    char szText[HOTKEYTEXT_BUFSIZE];
    return library->HOTKEYTOSTRING(&set.ahk[0], HKNAMES_SETTINGS, szText);
}

std::string FirstModeSwitchText(const LibraryCopy& library) {
    SELDRINHOTKEYSET set;
    library->EMPTYSELDRINHOTKEYSET(&set);
    library->READSELDRINHOTKEYSET(&set);
    char szText[HOTKEYTEXT_BUFSIZE];
    return std::string(library->HOTKEYTOSTRING(&set.aEntries[0].hk, HKNAMES_SETTINGS, szText)) +
           " mode " + std::to_string(set.aEntries[0].lMode);
}

std::string CtrlDisplayText(const LibraryCopy& library) {
    return DisplayText(library, {HKKEY_NONE, HKMOD_CTRL});
}

std::vector<SettingsFileCase> Cases() {
    const std::string modeSwitch = "[AssignableKeys]\r\nALT+F9=640x480,640x480,";
    const std::string language = "[Languages]\nCurrent=";
    const std::string german = "\n[Deutsch]\nResourceDir=LANG\n";
    return {
        {"BRIMOLAX.INI", "[Keys]\r\nPanLeft=ALT+F1\r\n", "[Keys]\r\nPanLeft=ALT+F2\r\n",
         "[Keys]\r\nPanLeft=ALT+F2 \r\n", &PanLeftText, "ALT+F1", "ALT+F2"},
        {"SELDRIN.INI", modeSwitch + "2\r\n", modeSwitch + "5\r\n", modeSwitch + "5 \r\n",
         &FirstModeSwitchText, "ALT+F9 mode 2", "ALT+F9 mode 5"},
        // A language without a section of its own keeps the library's names.
        {"GORVANE.INI", language + "Deutsch" + german, language + "Deutsck" + german,
         language + "Deu" + german, &CtrlDisplayText, "STRG+", "CTRL+"},
    };
}

TEST(SettledChangeLibraryTest, EachSettingsFileChangedInEachWayIsSeenByTheNextRead) {
    for (const SettingsFileCase& file : Cases()) {
        for (Change change :
             {Change::kContents, Change::kSize, Change::kTimeStamp, Change::kRename}) {
            SCOPED_TRACE(std::string(file.lpszName) + ", " + NameOf(change));
            LanguageSuite suite;
            suite.PlaceGermanModule(ModuleFormat::kPe);
            const fs::path path = suite.WindowsDir() / file.lpszName;
            WriteFile(path, file.first);
            for (const fs::path& settled : fs::directory_iterator(suite.WindowsDir()))
                SetModified(settled, time(nullptr) - kSettledAgeSeconds);
            const LibraryCopy& library = suite.Library();
            // Twice: the second read is the steady state's, from what the
            // first kept.
            EXPECT_EQ(file.read(library), file.readFirst);
            EXPECT_EQ(file.read(library), file.readFirst);

            ApplyChange(change, path, file.sameSize, file.otherSize);
            EXPECT_EQ(file.read(library), file.readChanged);
            EXPECT_EQ(file.read(library), file.readChanged);
        }
    }
}

}  // namespace
}  // namespace varnelox::testing
