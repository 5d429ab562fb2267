// The built varnelox command, run end to end against a temporary settings
// directory, with language modules written by the module writer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "formats/ini_document.h"
#include "hotkey_sets/set_rules.h"
#include "tests/support/json_schema.h"
#include "tests/support/language_modules.h"
#include "tests/support/library_copy.h"
#include "tests/support/other_process.h"
#include "tests/support/temp_dir.h"
#include "varnelox.h"

// Runs the real varnelox executable as a child process and judges it by its exit code, the text it
// prints and the settings files it leaves behind. The fixture gives each test its own temporary
// directories: a test writes settings there, starts a command whose environment points at them,
// then reads the same files back. Starting and waiting are separate steps, so that two commands
// can overlap in the tests of simultaneous changes. Derived fixtures put a private copy of the
// library with a language module in front of the command, or drive the shell completion scripts.
// In a few places the library is also loaded into the test process, to compare its answers with
// the command's or to read a module the command built.
extern char** environ;

namespace varnelox::testing {
namespace {

constexpr int kExitDone = 0;
// The command line was understood, but the answer is no: a change was refused, a write failed, get
// found nothing stored, or diff found a difference.
constexpr int kExitFailed = 1;
// The arguments themselves do not parse: an unknown command, option, role or form, or a
// mode-switch value that is not W1xH1,W2xH2,MODE. The refusal tables rely on the border between
// this and kExitFailed: "Sideways" as a role gives 2, while "Ctrl+Banana" as a hotkey gives 1.
constexpr int kExitUsage = 2;

// What one finished command left: its exit code and the full text of its two output streams, kept
// apart because many tests check that a message went to one and not the other.
struct Result {
    // Stays -1 when the child could not be started, and is -1 when it ended by a signal, so
    // neither case can equal one of the exit codes above.
    int nExitCode = -1;
    std::string out;
    std::string err;
};

// GoogleTest builds a new fixture object for each test, so every test starts with new directories
// and no settings file. Tests that need stored settings write them first; nothing carries over
// from one test to the next.
class CommandTest : public ::testing::Test {
  protected:
    // Runs the command with the settings directory of this test.
    Result Run(const std::vector<std::string>& args) const { return Spawn(args, Environment()); }

    // Runs one command to its end. The list env is the child's whole environment: a variable that
    // is not in it is not inherited from the test process, so callers that build their own list
    // must name the settings directory in it.
    Result Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env) const {
        return Finish(Start(args, env));
    }

    // A command started and not yet waited for; its output goes to files named by tag.
    struct Running {
        // 0 marks a command that did not start. Finish checks for it before waiting, because
        // waitpid with pid 0 would wait for any child in the process group instead of one command.
        pid_t pid = 0;
        std::string outPath, errPath;
    };

    // Starts the command and returns at once, with the child still running. Its output goes to
    // files, not pipes, so the child cannot stall on a full pipe while the test is busy starting
    // or waiting for another command.
    Running Start(const std::vector<std::string>& args, const std::vector<std::string>& env,
                  const std::string& tag = "") const {
        // The tag keeps the output of overlapping commands apart: "1" gives stdout1 and stderr1.
        // Two running commands with the same tag would truncate and overwrite each other's files;
        // one run after another may share the empty tag, since Finish has read the files by then.
        Running running{0, m_output / ("stdout" + tag), m_output / ("stderr" + tag)};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // These actions are only recorded here and are carried out in the child before the command
        // begins, so the test's own descriptors 1 and 2 are left alone. O_TRUNC drops what an
        // earlier command with the same tag wrote.
        posix_spawn_file_actions_addopen(&actions, 1, running.outPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, running.errPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The program path doubles as argv[0]. posix_spawn does not search PATH, so
        // VARNELOX_COMMAND_PATH has to be a path to the executable and not a bare name.
        std::vector<std::string> argStrings = {VARNELOX_COMMAND_PATH};
        argStrings.insert(argStrings.end(), args.begin(), args.end());
        // These arrays hold pointers into argStrings and envStrings. Each string vector is
        // therefore complete before its pointers are taken; adding a string afterwards could move
        // the others and leave pointers to freed memory. Both arrays must end with a null pointer,
        // which is how the child finds their end.
        std::vector<char*> argv, envp;
        for (std::string& a : argStrings) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> envStrings = env;
        for (std::string& e : envStrings) envp.push_back(e.data());
        envp.push_back(nullptr);
        // After a failed spawn the value of pid is unspecified, so it is set back to 0, the mark
        // that Finish looks for.
        if (posix_spawn(&running.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            running.pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        return running;
    }

    // Waits for the child and only then reads its files, since before its end they may hold part
    // of the output. waitpid also reaps the child, so call this once for each started command.
    static Result Finish(const Running& running) {
        Result result;
        if (running.pid == 0) return result;
        int status = 0;
        waitpid(running.pid, &status, 0);
        // The exit status is meaningful only if the child exited by itself. A crash is turned into
        // -1 here, so it cannot pass for an expected refusal with exit code 1.
        result.nExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = ReadFile(running.outPath);
        result.err = ReadFile(running.errPath);
        return result;
    }

    // The environment that Run gives the child. HOME points into the test's directory as well, so
    // the user's own files stay out of reach. LC_ALL=C fixes the wording of system messages that
    // some tests compare. Tests that need a UTF-8 terminal look for the exact entry "LC_ALL=C" and
    // replace it, so its spelling here must match theirs.
    std::vector<std::string> Environment() const {
        std::vector<std::string> env = {"VARNELOX_WINDOWS_DIR=" + m_settings.Path().string(),
                                        "HOME=" + m_settings.Path().string(), "LC_ALL=C"};
        // PATH and the sanitizer options are passed on when the test process has them. One that is
        // unset is left out, not passed as an empty string, because set but empty can mean
        // something else to the reader.
        for (const char* name : {"PATH", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
            if (const char* value = std::getenv(name))
                env.push_back(std::string(name) + "=" + value);
        return env;
    }

    std::string Settings(const std::string& name) const { return m_settings / name; }

    // The settings directory that the child sees. Several tests check that it is still empty after
    // a command, so captured output and work files must not be put here.
    TempDir m_settings;
    // Holds the stdout and stderr files of the commands, apart from m_settings so that capturing
    // output does not disturb the checks for an empty settings directory.
    TempDir m_output;
    // Room for what a test makes for itself: scripts, built modules, exported documents and copies
    // of the library.
    TempDir m_work;
};

// Every --json output is held to the schema that ships with the command.
void ExpectValidJson(const std::string& json, const TempDir&) {
    // Some callers join the output of several commands before they come here, so the text may hold
    // several JSON documents, one to a line.
    EXPECT_TRUE(MatchesSchema(json));
}

TEST_F(CommandTest, FreshMachineShowsWhatTheLibraryReadsAndWritesNothing) {
    // The empty list runs the command with no arguments at all, which has to print the same things
    // as "show".
    for (const auto& args : {std::vector<std::string>{}, std::vector<std::string>{"show"}}) {
        const Result r = Run(args);
        EXPECT_EQ(r.nExitCode, kExitDone) << r.err;
        EXPECT_NE(r.out.find(m_settings.Path().string()), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("English (not set; default)"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("built-in English names ("), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("/VARNELOX.DLL)"), std::string::npos) << r.out;
        // Nothing is stored, so nothing is in effect; reset is named, not implied.
        EXPECT_EQ(r.out.find("Alt+Left"), std::string::npos) << r.out;
        // The 32 blanks span the columns between the role and its status, which are empty because
        // no hotkey is stored. The status is "reads as no key" and not a default hotkey: the
        // defaults come into effect only once reset has written them.
        EXPECT_NE(r.out.find("  PanLeft" + std::string(32, ' ') + "not stored: reads as no key"),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("\"varnelox panzoom reset\" writes PanLeft=ALT+left_arrow,"),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("  4  not stored: no hotkey"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("ALT+F12=640x480,640x480,9"), std::string::npos) << r.out;
    }
    // The JSON form against the library itself.
    const Result r = Run({"show", "--json"});
    ASSERT_EQ(r.nExitCode, kExitDone) << r.err;
    EXPECT_NE(r.out.find("{\"format_version\":2,\"kind\":\"show\","), std::string::npos) << r.out;
    TempDir libraryDir;
    // The child got the settings directory through its environment; this points the library loaded
    // into the test process at the same one. It comes before the library is loaded and asked, so
    // that both sides answer from the same empty directory.
    ScopedWindowsDir scoped(m_settings.Path());
    LibraryCopy library(libraryDir.Path());
    HOTKEYSET panZoom{};
    library->READHOTKEYSET(&panZoom);
    SELDRINHOTKEYSET modeSwitch{};
    library->READSELDRINHOTKEYSET(&modeSwitch);
    // The index ties three lists together: the role names written here, kPanZoomRoleLabels and the
    // ahk array must run in the same order. A role moved in one of them makes the comparison fail
    // for that role.
    for (std::size_t i = 0; i < HOTKEYSET_COUNT; ++i) {
        const std::string role = std::vector<std::string>{"PanLeft", "PanRight", "PanUp",
                                                          "PanDown", "ZoomIn",   "ZoomOut"}[i];
        EXPECT_NE(r.out.find("{\"role\":\"" + role + "\",\"label\":\"" + kPanZoomRoleLabels[i] +
                             "\",\"stored\":null,\"hotkey\":{\"key_index\":" +
                             std::to_string(panZoom.ahk[i].nKeyIndex)),
                  std::string::npos)
            << role << r.out;
    }
    // Entries are numbered from 1 in the output and from 0 in the library's array, so aEntries[0]
    // is compared with "entry":1.
    for (std::size_t i = 0; i < SELDRINHOTKEYSET_COUNT; ++i)
        EXPECT_NE(r.out.find("{\"entry\":" + std::to_string(i + 1) +
                             ",\"line\":null,\"stored_key\":null,\"hotkey\":{\"key_index\":" +
                             std::to_string(modeSwitch.aEntries[i].hk.nKeyIndex)),
                  std::string::npos)
            << r.out;
    // Checked last, after two forms of show and the library's own reads, so it covers all of them:
    // reading must not create a settings file.
    EXPECT_TRUE(std::filesystem::is_empty(m_settings.Path()));
}

TEST_F(CommandTest, ShowReadsWhatTheFilesHold) {
    // The file is stored as brimolax.ini while other tests write BRIMOLAX.INI, so this passes only
    // if the name is found whatever its letter case. The three values stand for three states:
    // readable in a loose spelling, stored but empty, and stored but naming no key.
    WriteFile(Settings("brimolax.ini"), "[Keys]\nPanLeft=cntrl+pa\nPanUp=\nZoomIn=banana\n");
    WriteFile(Settings("SELDRIN.INI"), "[AssignableKeys]\nCTRL+ A=800x600,1024x768,3\n");
    const Result r = Run({"show"});
    EXPECT_EQ(r.nExitCode, kExitDone) << r.err;
    // "cntrl" is taken as CTRL, and "pa" as the key page_up, although page_down begins with it
    // too. Show gives the reading in both namings and, further on, the stored text as it stands,
    // so that a user can see how the two differ.
    EXPECT_NE(r.out.find("CTRL+page_up"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Ctrl+Page Up"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("stored \"cntrl+pa\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("stored empty: no key"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("stored \"banana\": names no key"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("line 4: ZoomIn=banana"), std::string::npos) << r.out;
    // The columns are as wide as what they hold.
    EXPECT_NE(r.out.find("  PanRight" + std::string(32, ' ') + "not stored: reads as no key"),
              std::string::npos)
        << r.out;
    // In the settings files a letter key is named with a blank before it, hence "CTRL+ A", while
    // the display form has "Ctrl+A". The blank belongs to the name. The 9 blanks after it fill the
    // column, so they change with the width of the widest entry.
    EXPECT_NE(r.out.find("  1  CTRL+ A" + std::string(9, ' ') + "Ctrl+A"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("800x600,1024x768,3"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  2  not stored: no hotkey"), std::string::npos) << r.out;
}

TEST_F(CommandTest, JsonOutputParses) {
    // Among the commands below, the text with a quote and a backslash is there for the escaping:
    // both characters would break a JSON string if they were copied into it as they are.
    WriteFile(Settings("BRIMOLAX.INI"), "[Keys]\nPanLeft=CTRL+ALT+left_arrow\n");
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"show", "--json"}, {"keys", "--json"}, {"text", "--json", "CTRL+\"\\+ A"}}) {
        const Result r = Run(args);
        EXPECT_EQ(r.nExitCode, kExitDone) << r.err;
        ExpectValidJson(r.out, m_work);
    }
    // A Windows-1252 byte is written as the character's UTF-8.
    const Result r = Run({"text", "--json", "ALT+\xE9"});
    // Byte 0xE9 is é in Windows-1252, which is U+00E9. In UTF-8 that takes two bytes, C3 A9.
    // Copying the single byte would leave output that is not valid UTF-8 and so not valid JSON.
    EXPECT_NE(r.out.find("ALT+\xC3\xA9"), std::string::npos) << r.out;
    ExpectValidJson(r.out, m_work);
}

TEST_F(CommandTest, TextAndKeysShowBothNamings) {
    // "page down" is typed with a blank where the settings files have page_down. Both spellings
    // name the same key, and the output shows the settings-file form beside the form of a hotkey
    // field.
    Result r = Run({"text", "--display", "ctrl+alt+page down"});
    EXPECT_EQ(r.nExitCode, kExitDone) << r.err;
    EXPECT_NE(r.out.find("CTRL+ALT+page_down"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Ctrl+Alt+Page Down"), std::string::npos) << r.out;
    r = Run({"keys"});
    EXPECT_EQ(r.nExitCode, kExitDone) << r.err;
    EXPECT_NE(r.out.find("\"left_arrow\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("undefined"), std::string::npos) << r.out;
}

TEST_F(CommandTest, TextPrintsTheDesktopFormsAndHotkeysAreTakenInThem) {
    // The output is compared whole, so a form must come out as one line with nothing around it. In
    // the keysym form the second number is a set of modifier bits: CTRL alone gives 0x04 in the
    // test of get, and CTRL with ALT gives 0x0c here, which adds 0x08 for ALT. The typed texts
    // also show that names from the desktop forms, such as "<Primary>" and "Next", are accepted as
    // input.
    const struct {
        const char* lpszForm;
        const char* lpszText;
        const char* lpszOut;
    } cases[] = {
        {"gtk", "ctrl+alt+left", "<Control><Alt>Left\n"},
        {"qt", "alt+page_up", "Alt+PgUp\n"},
        {"trigger", "<Primary><Shift>a", "CTRL+SHIFT+a\n"},
        {"keysym", "CTRL+ALT+Next", "0xff56 0x0c\n"},
    };
    for (const auto& c : cases) {
        const Result r = Run({"text", "--form", c.lpszForm, c.lpszText});
        EXPECT_EQ(r.nExitCode, kExitDone) << c.lpszText << ": " << r.err;
        EXPECT_EQ(r.out, c.lpszOut) << c.lpszText;
    }
    // The two failures differ in kind. "undefined" is a known key that has no gtk form, so the
    // request is understood and answered with 1; "win" is not a form at all, which is a usage
    // error.
    EXPECT_EQ(Run({"text", "--form", "gtk", "undefined"}).nExitCode, kExitFailed);
    EXPECT_EQ(Run({"text", "--form", "win", "f1"}).nExitCode, kExitUsage);
    // The form is named as the schema names it, whatever its letter case.
    const Result json = Run({"text", "--json", "--form", "GTK", "ctrl+alt+left"});
    EXPECT_NE(json.out.find("\"form\":\"gtk\",\"in_form\":\"<Control><Alt>Left\""),
              std::string::npos)
        << json.out;
    // Every form the command offers (as its completion lists them) is one the
    // schema allows, for a key with a keysym and for one without.
    std::string documents = json.out;
    // The hidden __complete command is what the shell scripts call. Its first line tells the shell
    // how to complete and the candidates follow, one to a line, so the first line is read off
    // before the loop.
    std::istringstream forms(Run({"__complete", "text", "--form", ""}).out);
    std::string form;
    std::getline(forms, form);  // how the shell completes
    int nForms = 0;
    for (; std::getline(forms, form); ++nForms)
        for (const char* text : {"alt+f5", "alt+undefined"})
            documents += Run({"text", "--json", "--form", form, text}).out;
    // Without this count an empty candidate list would skip the loop and let the schema check pass
    // on almost nothing. Seven forms with two texts each give 14 documents, and with the one from
    // above 15 go to the schema.
    EXPECT_EQ(nForms, 7);
    ExpectValidJson(documents, m_work);
    // A hotkey typed in the gtk form is stored in the settings-file form. The entry added as
    // ALT+F8 is then found by "<Alt>F8", so an entry is looked up by the hotkey that a text means
    // and not by its letters.
    ASSERT_EQ(Run({"panzoom", "set", "PanLeft", "<Control><Alt>Left"}).nExitCode, kExitDone);
    ASSERT_EQ(Run({"modeswitch", "add", "ALT+F8", "800x600,1024x768,3"}).nExitCode, kExitDone);
    ASSERT_EQ(Run({"modeswitch", "remove", "<Alt>F8"}).nExitCode, kExitDone);
    EXPECT_NE(ReadFile(Settings("BRIMOLAX.INI")).find("PanLeft=CTRL+ALT+left_arrow"),
              std::string::npos);
    EXPECT_EQ(ReadFile(Settings("SELDRIN.INI")).find("F8"), std::string::npos);
}

TEST_F(CommandTest, PanZoomSetOnAFreshMachineWritesTheOthersAsTheyRead) {
    // The role name is matched whatever its letter case. Set writes the whole set of six roles,
    // and the five that were not stored read as no key, so they are written as empty lines and not
    // as the defaults. The message on stderr points this out.
    Result r = Run({"panzoom", "set", "panleft", "ctrl+alt+left"});
    ASSERT_EQ(r.nExitCode, kExitDone) << r.err;
    EXPECT_NE(r.err.find("\"varnelox panzoom reset\" writes the six defaults"), std::string::npos)
        << r.err;
    const std::string ini = ReadFile(Settings("BRIMOLAX.INI"));
    EXPECT_NE(ini.find("PanLeft=CTRL+ALT+left_arrow"), std::string::npos) << ini;
    EXPECT_NE(ini.find("PanRight=\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("ZoomOut=\r\n"), std::string::npos) << ini;

    // From here on the six defaults are stored. That is why the set further down finds
    // PanLeft=ALT+left_arrow to keep, where the first set of this test wrote empty lines for the
    // other roles.
    ASSERT_EQ(Run({"panzoom", "reset"}).nExitCode, kExitDone);
    r = Run({"panzoom", "clear", "ZOOMOUT"});
    ASSERT_EQ(r.nExitCode, kExitDone) << r.err;
    EXPECT_NE(ReadFile(Settings("BRIMOLAX.INI")).find("ZoomOut=\r\n"), std::string::npos);
    EXPECT_NE(Run({"show"}).out.find("stored empty: no key"), std::string::npos);

    // A hotkey with neither Ctrl nor Alt is refused unless this flag allows it; the same text
    // without the flag is in the table of refusals.
    r = Run({"panzoom", "set", "ZoomIn", "shift+f5", "--allow-no-ctrl-alt"});
    ASSERT_EQ(r.nExitCode, kExitDone) << r.err;
    const std::string set = ReadFile(Settings("BRIMOLAX.INI"));
    EXPECT_NE(set.find("ZoomIn=SHIFT+F5"), std::string::npos) << set;
    EXPECT_NE(set.find("PanLeft=ALT+left_arrow"), std::string::npos) << set;
    EXPECT_NE(set.find("PanDown=ALT+down_arrow"), std::string::npos) << set;
}

TEST_F(CommandTest, ModeSwitchAddReplaceRemoveReset) {
    // On a fresh machine no entry is read: the first one is added alone.
    Result r = Run({"modeswitch", "add", "alt+f8", "800x600,1024X768,3"});
    ASSERT_EQ(r.nExitCode, kExitDone) << r.err;
    EXPECT_NE(r.err.find("run \"varnelox modeswitch reset\" first"), std::string::npos) << r.err;
    // The whole file is compared: one section, one entry, CRLF line ends, and the typed "alt+f8"
    // and "1024X768" in the library's spelling. The other entries are not filled in with defaults.
    EXPECT_EQ(ReadFile(Settings("SELDRIN.INI")),
              "[AssignableKeys]\r\nALT+F8=800x600,1024x768,3\r\n");

    // Reset fills all four entries, so the next add has no free place and is refused. Removing
    // Alt+F9 leaves three, and the same add then succeeds and makes four again.
    ASSERT_EQ(Run({"modeswitch", "reset"}).nExitCode, kExitDone);
    r = Run({"modeswitch", "add", "alt+f8", "800x600,1024X768,3"});
    EXPECT_EQ(r.nExitCode, kExitFailed);
    EXPECT_NE(r.err.find("all four"), std::string::npos) << r.err;
    ASSERT_EQ(Run({"modeswitch", "remove", "Alt+F9"}).nExitCode, kExitDone);
    ASSERT_EQ(Run({"modeswitch", "add", "alt+f8", "800x600,1024X768,3"}).nExitCode, kExitDone);
    // The set is full once more, yet this add succeeds: ALT+F10 is already an entry, so its value
    // is replaced and no free place is needed. The value also shows the lower limits: mode 0 is
    // accepted, whereas a width of 0 is a usage error elsewhere in these tests.
    r = Run({"modeswitch", "add", "ALT+F10", "1x2,3x4,0"});
    ASSERT_EQ(r.nExitCode, kExitDone) << r.err;
    EXPECT_NE(r.out.find("replaced"), std::string::npos) << r.out;
    const std::string ini = ReadFile(Settings("SELDRIN.INI"));
    EXPECT_EQ(ini.find("ALT+F9="), std::string::npos) << ini;
    EXPECT_NE(ini.find("ALT+F10=1x2,3x4,0"), std::string::npos) << ini;
    EXPECT_NE(ini.find("ALT+F8=800x600,1024x768,3"), std::string::npos) << ini;

    ASSERT_EQ(Run({"modeswitch", "reset"}).nExitCode, kExitDone);
    const std::string reset = ReadFile(Settings("SELDRIN.INI"));
    EXPECT_NE(reset.find("ALT+F9=640x480,640x480,2"), std::string::npos) << reset;
    EXPECT_EQ(reset.find("ALT+F8"), std::string::npos) << reset;
}

// Two commands that change different entries of one set at the same time:
// each reads the set, changes its entry and writes the set back as one step,
// so neither change is lost, and each command's exit code tells the truth.
TEST_F(CommandTest, ConcurrentChangesOfDifferentEntriesLoseNothing) {
    // Both entries exist before the first round, so each add replaces one of them. The set stays
    // at two entries and no add can fail for want of a free place.
    WriteFile(Settings("SELDRIN.INI"),
              "[AssignableKeys]\r\nALT+F5=1x1,1x1,1\r\nALT+F6=1x1,1x1,1\r\n");
    constexpr int kPairs = 50;
    int nLost = 0;
    for (int i = 0; i < kPairs; ++i) {
        // f and g run through F1 to F12, five apart, so they differ in every round: i = 0 gives F1
        // and F6, i = 7 gives F8 and F1. Each round also uses another key than the one before, so
        // a change that was lost shows up as the old value.
        const std::string f = std::to_string(1 + i % 12), g = std::to_string(1 + (i + 5) % 12);
        // Starts at 2 because the file begins with 1x1: even in round 0 the new value, 2x1,
        // differs from what was there. The width is different in each round, so a leftover value
        // cannot be mistaken for a new one.
        const std::string width = std::to_string(i + 2);
        const std::vector<std::vector<std::string>> pair[] = {
            {{"panzoom", "set", "PanLeft", "ctrl+alt+f" + f},
             {"panzoom", "set", "ZoomOut", "alt+shift+f" + g}},
            {{"modeswitch", "add", "alt+f5", width + "x1,1x1,1"},
             {"modeswitch", "add", "alt+f6", width + "x2,1x1,1"}},
        };
        for (const auto& commands : pair) {
            // Both commands are started before either is waited for, so they can overlap; the tags
            // keep their output files apart. Waiting for the first before starting the second
            // would run them one after the other and test nothing about sharing.
            const Running first = Start(commands[0], Environment(), "1");
            const Running second = Start(commands[1], Environment(), "2");
            const Result firstResult = Finish(first), secondResult = Finish(second);
            EXPECT_EQ(firstResult.nExitCode, kExitDone) << firstResult.err;
            EXPECT_EQ(secondResult.nExitCode, kExitDone) << secondResult.err;
        }
        // The files are parsed and single values compared, because a plain search for
        // "PanLeft=CTRL+ALT+F1" would also be satisfied by F10, F11 or F12. The expected texts use
        // the library's order of modifiers: what was typed as alt+shift is stored as SHIFT+ALT.
        const auto panZoom = profile::IniDocument::Parse(ReadFile(Settings("BRIMOLAX.INI")));
        const auto modeSwitch = profile::IniDocument::Parse(ReadFile(Settings("SELDRIN.INI")));
        const bool bKept[] = {
            panZoom.FindValue("Keys", "PanLeft") == "CTRL+ALT+F" + f,
            panZoom.FindValue("Keys", "ZoomOut") == "SHIFT+ALT+F" + g,
            modeSwitch.FindValue("AssignableKeys", "ALT+F5") == width + "x1,1x1,1",
            modeSwitch.FindValue("AssignableKeys", "ALT+F6") == width + "x2,1x1,1",
        };
        for (bool b : bKept) nLost += b ? 0 : 1;
    }
    EXPECT_EQ(nLost, 0) << "changes lost in " << kPairs << " pairs of each set";
}

TEST_F(CommandTest, RefusalsWriteNothing) {
    // The content is chosen so that a rewrite would show. It holds a comment and only one of the
    // six roles, and the mode-switch text has bare LF line ends, while a write of that set ends
    // its lines with CRLF.
    const std::string panZoom = "[Keys]\r\nPanLeft=CTRL+ALT+left_arrow\r\n; keep me\r\n";
    const std::string modeSwitch =
        "[AssignableKeys]\nALT+F1=1x1,1x1,1\nALT+F2=2x2,2x2,2\n"
        "ALT+F3=3x3,3x3,3\nALT+F4=4x4,4x4,4\n";
    // The message is a part of the expected text on stderr, long enough to tell which rule refused
    // the input, not the whole output.
    struct Case {
        std::vector<std::string> args;
        int nExitCode;
        std::string message;
    };
    // The cases lean on the stored files. PanLeft holds Ctrl+Alt+Left, so giving that to PanUp
    // clashes within the set and giving it to mode-switch entry 1 clashes across the two sets. All
    // four mode-switch entries are taken, so a valid new hotkey is refused for want of room, while
    // a bad size is reported as a usage error before that.
    const std::vector<Case> cases = {
        {{"panzoom", "set", "PanUp", "Ctrl+Banana"},
         kExitFailed,
         "\"Banana\" is no key or modifier name (closest:"},
        {{"panzoom", "set", "PanUp", "ctrl+alt+F1+F2"}, kExitFailed, "only the last counts"},
        {{"panzoom", "set", "PanUp", "ctlr+alt+x"}, kExitFailed, "\"ctlr\" is no key or modifier"},
        {{"panzoom", "set", "PanUp", std::string(25000, 'x')},
         kExitFailed,
         "(25000 characters): longer than the 99 characters"},
        {{"panzoom", "set", "PanUp", "ctrl+alt+left"}, kExitFailed, "--allow-conflict"},
        {{"modeswitch", "set", "1", "ctrl+alt+left", "1x1,1x1,1"}, kExitFailed, "role PanLeft"},
        {{"panzoom", "set", "PanUp", "Ctrl+Alt"}, kExitFailed, "only modifiers"},
        {{"panzoom", "set", "PanUp", "shift+f5"}, kExitFailed, "--allow-no-ctrl-alt"},
        {{"panzoom", "set", "PanUp", "ctrl+alt+page"},
         kExitFailed,
         "\"page\" begins the names of several keys (\"Page Up\", \"Page Down\")"},
        {{"panzoom", "set", "PanUp", "ctrl+alt+undefined"}, kExitFailed, "--allow-undefined"},
        {{"modeswitch", "set", "3", "alt+f2", "1x1,1x1,1"}, kExitFailed, "entry 2 already has"},
        {{"modeswitch", "remove", "5"}, kExitFailed, "no mode-switch entry"},
        {{"panzoom", "set", "PanUp", "ctrl+alt+del"}, kExitFailed, "Ctrl+Alt+Delete"},
        {{"panzoom", "set", "Sideways", "ctrl+a"}, kExitUsage, "no pan-and-zoom role"},
        {{"panzoom", "set", "PanUp"}, kExitUsage, "varnelox: error:"},
        {{"panzoom"}, kExitUsage, "varnelox: error:"},
        {{"modeswitch", "add", "alt+f8", "800x600,1024x768"}, kExitUsage, "W1xH1,W2xH2,MODE"},
        {{"modeswitch", "add", "alt+f8", "0x600,1024x768,2"}, kExitUsage, "W1xH1,W2xH2,MODE"},
        {{"modeswitch", "add", "alt+f8", "800x600,-1024x768,2"}, kExitUsage, "W1xH1,W2xH2,MODE"},
        {{"modeswitch", "add", "alt+f8", "800x600,1024x768,2,"}, kExitUsage, "W1xH1,W2xH2,MODE"},
        {{"modeswitch", "add", "alt+f8", "800x600,1024x768,99999999999"}, kExitUsage, "W1xH1"},
        {{"modeswitch", "add", "alt+f8", "800x600,1024x768,2"}, kExitFailed, "all four"},
        {{"modeswitch", "add", "f8", "800x600,1024x768,2"}, kExitFailed, "--allow-no-ctrl-alt"},
        {{"modeswitch", "add", "", "800x600,1024x768,2"}, kExitFailed, "needs a hotkey"},
        {{"modeswitch", "remove", "alt+f9"}, kExitFailed, "no mode-switch entry"},
        {{"show", "--bogus"}, kExitUsage, "varnelox: error:"},
        {{"frobnicate"}, kExitUsage, "varnelox: error:"},
    };
    for (const Case& c : cases) {
        // Both files are written anew for each case, so if one case did change them, the cases
        // after it would still start from the same content.
        WriteFile(Settings("BRIMOLAX.INI"), panZoom);
        WriteFile(Settings("SELDRIN.INI"), modeSwitch);
        const Result r = Run(c.args);
        const std::string label = ::testing::PrintToString(c.args);
        EXPECT_EQ(r.nExitCode, c.nExitCode) << label << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << label << r.err;
        // Position 0: the error has to be the first thing on stderr, with no note or warning
        // before it.
        EXPECT_EQ(r.err.find("varnelox: error:"), 0u) << label << r.err;
        // The comparison is byte for byte and covers both files, although a command names only one
        // set. A refused change must not touch the other set either.
        EXPECT_EQ(ReadFile(Settings("BRIMOLAX.INI")), panZoom) << label;
        EXPECT_EQ(ReadFile(Settings("SELDRIN.INI")), modeSwitch) << label;
    }
}

TEST_F(CommandTest, HandEditedLinesAreNotLostUnknowingly) {
    const std::string panZoom =
        "[Keys]\r\nPanLeft = text ; comment\r\nPanUp=\"ALT+up_arrow\"\r\nPanDown=alt+HOME\r\n"
        "; mine\r\nOther=1\r\n";
    const std::string modeSwitch =
        "[AssignableKeys]\nALT+F1=1x1,1x1,1\nbogus+key=2x2,2x2,2\n; note\nALT+F6=notasize\n"
        "ALT+F3=3x3,3x3,3\nALT+F4=4x4,4x4,4\n";
    WriteFile(Settings("BRIMOLAX.INI"), panZoom);
    WriteFile(Settings("SELDRIN.INI"), modeSwitch);
    Result r = Run({"panzoom", "set", "PanDown", "ctrl+alt+down"});
    EXPECT_EQ(r.nExitCode, kExitFailed);
    // Two lines, because a write puts back what was read. "text ; comment" names no key and would
    // become empty, and the quotes around PanUp would go. PanDown would change as well but is the
    // role that was asked for, and "; mine" and "Other=1" would be kept, so none of these is
    // counted.
    EXPECT_NE(r.err.find("would drop or change 2 stored lines"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("line 2: PanLeft = text ; comment"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("line 3: PanUp=\"ALT+up_arrow\"\n      the quotes go"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("PanDown=alt+HOME"), std::string::npos) << r.err;  // what was asked
    EXPECT_EQ(ReadFile(Settings("BRIMOLAX.INI")), panZoom);
    // Changing the very line that holds more is what was asked.
    r = Run({"modeswitch", "remove", "alt+f1"});
    EXPECT_EQ(r.nExitCode, kExitFailed);
    for (const char* line : {"line 3: bogus+key", "line 4: ; note", "line 5: ALT+F6=notasize",
                             "line 7: ALT+F4=4x4,4x4,4"})
        EXPECT_NE(r.err.find(line), std::string::npos) << line << r.err;
    EXPECT_EQ(r.err.find("line 2:"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(Settings("SELDRIN.INI")), modeSwitch);

    r = Run({"panzoom", "set", "PanDown", "ctrl+alt+down", "--force"});
    EXPECT_EQ(r.nExitCode, kExitDone) << r.err;
    EXPECT_NE(r.err.find("warning: --force: the write drops or changes 2 stored lines"),
              std::string::npos)
        << r.err;
    // With --force the losses announced before do happen. The lines of this file are changed where
    // they stand: "PanLeft =" keeps its blank, and the comment and the foreign key stay. The roles
    // that had no line are added at the end of the section, in the order of the roles.
    EXPECT_EQ(ReadFile(Settings("BRIMOLAX.INI")),
              "[Keys]\r\nPanLeft =\r\nPanUp=ALT+up_arrow\r\nPanDown=CTRL+ALT+down_arrow\r\n"
              "; mine\r\nOther=1\r\nPanRight=\r\nZoomIn=\r\nZoomOut=\r\n");
    r = Run({"modeswitch", "remove", "alt+f1", "--force"});
    EXPECT_EQ(r.nExitCode, kExitDone) << r.err;
    // Unlike the pan-and-zoom file, this section is written as a whole from the entries that were
    // read, so the note is gone. The bogus entry named no key and is dropped. "notasize" reads as
    // no size with mode 2, which is why ALT+F6 comes back as 0x0,0x0,2.
    EXPECT_EQ(ReadFile(Settings("SELDRIN.INI")),
              "[AssignableKeys]\r\nALT+F6=0x0,0x0,2\r\nALT+F3=3x3,3x3,3\r\n");
    // A write that changes only what was asked needs no flag; nor does a
    // value that reads whole in another spelling.
    WriteFile(Settings("BRIMOLAX.INI"), "[Keys]\nPanLeft=cntrl+alt+pa\n");
    EXPECT_EQ(Run({"panzoom", "set", "PanUp", "ctrl+alt+up"}).nExitCode, kExitDone);
    WriteFile(Settings("SELDRIN.INI"), "[AssignableKeys]\nalt+F2=800 X 600\nALT+F9=1x1,1x1,1\n");
    EXPECT_EQ(Run({"modeswitch", "remove", "alt+f9"}).nExitCode, kExitDone);
    // A single size stands for both sizes and a missing mode reads as 2, so "800 X 600" is written
    // out as 800x600,800x600,2. Nothing of its meaning is lost, so the removal needed no --force.
    EXPECT_EQ(ReadFile(Settings("SELDRIN.INI")),
              "[AssignableKeys]\r\nALT+F2=800x600,800x600,2\r\n");
}

TEST_F(CommandTest, ConflictsAreShownAndRefused) {
    // The two files clash from the start: ALT+F9 is stored both for PanLeft and as mode-switch
    // entry 1. The commands below have to tell this old conflict from one that they would make
    // themselves.
    WriteFile(Settings("BRIMOLAX.INI"), "[Keys]\nPanLeft=ALT+F9\nPanUp=ALT+up_arrow\n");
    WriteFile(Settings("SELDRIN.INI"), "[AssignableKeys]\nALT+F9=1x1,1x1,1\n");
    Result r = Run({"show"});
    EXPECT_NE(r.out.find("conflict: \"Alt+F9\" is the hotkey of pan-and-zoom role PanLeft and "
                         "mode-switch entry 1"),
              std::string::npos)
        << r.out;
    EXPECT_NE(
        Run({"show", "--json"})
            .out.find("\"places\":[{\"set\":\"panzoom\",\"role\":\"PanLeft\",\"entry\":null,"),
        std::string::npos);
    r = Run({"panzoom", "set", "PanRight", "alt+up"});
    EXPECT_EQ(r.nExitCode, kExitFailed);
    EXPECT_NE(r.err.find("would be the hotkey of pan-and-zoom role PanRight and pan-and-zoom role "
                         "PanUp"),
              std::string::npos)
        << r.err;
    // A conflict that was there already does not stop another change.
    EXPECT_EQ(Run({"modeswitch", "add", "alt+f10", "1x1,1x1,1"}).nExitCode, kExitDone);
    // Giving a role the hotkey it has is no conflict.
    EXPECT_EQ(Run({"panzoom", "set", "PanUp", "alt+up"}).nExitCode, kExitDone);
    EXPECT_EQ(Run({"panzoom", "set", "PanRight", "alt+up", "--allow-conflict"}).nExitCode,
              kExitDone);
    r = Run({"modeswitch", "add", "alt+up", "1x1,1x1,1"});
    EXPECT_EQ(r.nExitCode, kExitFailed);
    // The message lists every place that would share the hotkey, the roles in their order and then
    // the entries. ALT+F9 and ALT+F10 are entries 1 and 2 by now, so the new one would be entry 3.
    // PanRight is in the list because the step before stored it with --allow-conflict.
    EXPECT_NE(r.err.find("pan-and-zoom role PanRight and pan-and-zoom role PanUp and mode-switch "
                         "entry 3"),
              std::string::npos)
        << r.err;
}

TEST_F(CommandTest, TextJudgesLikeSet) {
    struct Case {
        std::string text;
        int nExitCode;
        std::vector<std::string> messages;
    };
    // Plain text reports how the library reads the input and exits with 0 as long as some key
    // comes out, even for texts that set refuses, such as "ctlr+x" or "ctrl+alt+F1+F2". Only a
    // text that yields no key at all fails. In " ctrl + alt + left " the blank before "+" becomes
    // part of the name, so the modifier is not recognized.
    const std::vector<Case> cases = {
        {"ctlr+x", kExitDone, {"warning: \"ctlr+x\": \"ctlr\" is no key or modifier name"}},
        {" ctrl + alt + left ",
         kExitDone,
         {"\"ctrl\" is no key or modifier name (a blank before \"+\"", "note: \"left\" read as"}},
        {"ctrl+alt+F1+F2", kExitDone, {"names 2 keys (\"F1\", \"F2\"); only the last counts"}},
        {"cntrl+pa", kExitDone, {"note: \"pa\" read as \"page_up\""}},
        {"A++", kExitDone, {"an empty name between two \"+\" reads as the key \"left_arrow\""}},
        {"ctrl+alt",
         kExitFailed,
         {"its modifiers count only with a key", "error: \"ctrl+alt\" names no key"}},
        {"", kExitFailed, {"error: \"\" names no key"}},
    };
    for (const Case& c : cases) {
        const Result r = Run({"text", c.text});
        EXPECT_EQ(r.nExitCode, c.nExitCode) << c.text << r.err;
        for (const std::string& message : c.messages)
            EXPECT_NE(r.err.find(message), std::string::npos) << c.text << ": " << r.err;
    }
    const Result clean = Run({"text", "--display", "ctrl+alt+left"});
    EXPECT_EQ(clean.nExitCode, kExitDone);
    // For a text that needs no remark stderr stays empty, so a script can take anything there as a
    // sign of a problem.
    EXPECT_EQ(clean.err, "");
    const Result json = Run({"text", "--json", "ctrl+alt+F1+F2"});
    EXPECT_NE(json.out.find("\"problems\":[{\"code\":\"several_keys\",\"message\":\"names 2 keys"),
              std::string::npos)
        << json.out;
}

// A settings directory whose name is UTF-8, shown in a UTF-8 terminal.
TEST_F(CommandTest, PathsReachTheTerminalAsTheyAre) {
    const std::string dir = m_work / "J\xC3\xB6rg";
    std::filesystem::create_directories(dir);
    // The environment is written out here because both of its entries differ from the usual ones:
    // the settings directory is the one with the umlaut, and the locale is UTF-8, so that the
    // bytes of its name can be shown as they are.
    const std::vector<std::string> env = {"VARNELOX_WINDOWS_DIR=" + dir, "LC_ALL=C.UTF-8"};
    Result r = Spawn({"show"}, env);
    EXPECT_NE(r.out.find("Settings directory:  " + dir + " ("), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("(" + dir + "/BRIMOLAX.INI, section [Keys])"), std::string::npos) << r.out;
    r = Spawn({"show", "--json"}, env);
    EXPECT_NE(r.out.find("\"settings_directory\":\"" + dir + "\""), std::string::npos) << r.out;
    r = Spawn({"panzoom", "reset"}, env);
    EXPECT_NE(r.out.find("(" + dir + "/BRIMOLAX.INI)"), std::string::npos) << r.out;
}

// A failed write names the file and the library's reason for it, in the
// system's words and in the command's.
TEST_F(CommandTest, FailedWriteNamesTheFileAndTheReason) {
    // Each case names an obstacle, builds it in a new directory and gives the end of the message
    // that is expected for it. The reasons end with a newline, so nothing may follow the reason on
    // that line.
    const struct {
        const char* lpszWhat;
        std::function<void(const std::filesystem::path& settings)> make;
        const char* lpszReason;
    } cases[] = {
        {"directories in place of the settings files",
         [](const std::filesystem::path& settings) {
             std::filesystem::create_directories(settings / "BRIMOLAX.INI");
             std::filesystem::create_directories(settings / "SELDRIN.INI");
         },
         ": Invalid argument: not a regular file\n"},
        {"files over the size limit",
         [](const std::filesystem::path& settings) {
             for (const char* name : {"BRIMOLAX.INI", "SELDRIN.INI"}) {
                 WriteFile(settings / name, "[Keys]\n");
                 // 17 MiB is 17825792 bytes, just over the limit of 16 MiB, which is 16777216. The
                 // size is set without writing data, so the file takes up hardly any space on
                 // disk.
                 std::filesystem::resize_file(settings / name, 17 * 1024 * 1024);  // sparse
             }
         },
         ": File too large: it is larger than the settings-file limit of 16 MiB\n"},
        {"a settings directory that is a file",
         [](const std::filesystem::path& settings) { WriteFile(settings / "windows", ""); },
         ": Not a directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lpszWhat);
        const TempDir dir;
        c.make(dir.Path());
        // The choice of directory hangs on the wording of the label: a label with "is a file"
        // makes the settings path the regular file "windows", while the others use the directory
        // itself. Rewording that label changes what the case tests.
        const bool bFileAsDirectory =
            std::string(c.lpszWhat).find("is a file") != std::string::npos;
        const std::string settings =
            bFileAsDirectory ? (dir.Path() / "windows").string() : dir.Path().string();
        for (const auto& args :
             std::vector<std::vector<std::string>>{{"panzoom", "reset"}, {"modeswitch", "reset"}}) {
            const Result r = Spawn(args, {"VARNELOX_WINDOWS_DIR=" + settings, "LC_ALL=C"});
            EXPECT_EQ(r.nExitCode, kExitFailed) << r.out;
            EXPECT_NE(r.err.find("varnelox: error: could not write"), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(settings), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(c.lpszReason), std::string::npos) << r.err;
        }
    }
}

// FIFOs in place of every settings file: the command neither waits on them
// nor writes through them.
TEST_F(CommandTest, FifosInPlaceOfTheSettingsFilesHoldNothingUp) {
    for (const char* name : {"BRIMOLAX.INI", "SELDRIN.INI", "GORVANE.INI"})
        ASSERT_EQ(mkfifo(Settings(name).c_str(), 0644), 0) << name;
    // Opening a FIFO can block until the other end is opened too, and nobody opens it here. The
    // command is therefore run from a child process with a limit of 20 seconds, so that a hang
    // ends as a failed check and does not stop the whole test program.
    const auto exitCode = [&](const std::vector<std::string>& args, const char* lpszReason) {
        return RunInChild(
            [&] {
                const Result r = Run(args);
                // 100 is none of the command's exit codes. It marks a run whose stderr lacks the
                // expected reason, so that one number carries both checks out of the child
                // process.
                return lpszReason == nullptr || r.err.find(lpszReason) != std::string::npos
                           ? r.nExitCode
                           : 100;
            },
            std::chrono::seconds(20));
    };
    EXPECT_EQ(exitCode({"show"}, nullptr), kExitDone);
    EXPECT_EQ(exitCode({"panzoom", "reset"}, ": not a regular file\n"), kExitFailed);
    EXPECT_EQ(exitCode({"modeswitch", "reset"}, ": not a regular file\n"), kExitFailed);
}

TEST_F(CommandTest, HelpForEveryCommand) {
    Result r = Run({"help"});
    EXPECT_EQ(r.nExitCode, kExitDone);
    for (const char* command : {"show", "panzoom", "modeswitch", "text", "keys", "language"})
        EXPECT_NE(r.out.find(command), std::string::npos) << command;
    for (const auto& args : std::vector<std::vector<std::string>>{{"panzoom", "set", "--help"},
                                                                  {"help", "modeswitch", "add"},
                                                                  {"language", "build", "--help"},
                                                                  {"show", "--help"}}) {
        r = Run(args);
        EXPECT_EQ(r.nExitCode, kExitDone) << ::testing::PrintToString(args);
        EXPECT_NE(r.out.find("Usage"), std::string::npos) << r.out;
    }
    EXPECT_NE(Run({"panzoom", "set", "--help"}).out.find("ROLE"), std::string::npos);
    // A command path in one word or several.
    EXPECT_EQ(Run({"help", "panzoom set"}).out, Run({"help", "panzoom", "set"}).out);
    // The comparison above would also hold if both spellings failed in the same way; this shows
    // that the text is really the help of that command.
    EXPECT_NE(Run({"help", "panzoom set"}).out.find("varnelox panzoom set"), std::string::npos);
    // The settings files and the exit codes are explained.
    r = Run({"--help"});
    for (const char* text : {"[Languages] Current=LANGUAGE", "ResourceDir=DIR",
                             "HOTKEY=W1xH1,W2xH2,MODE", "Exit codes: 0 done"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text << r.out;
}

TEST_F(CommandTest, MistypedCommandsGetASuggestion) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The message names the command at whose level the word was not found, "varnelox" or "varnelox
    // panzoom", and suggests from the names at that level. "frobnicate" is close to no name, so it
    // gets a pointer to the help and no suggestion.
    const std::vector<Case> cases = {
        {{"shwo"}, "\"varnelox\" has no command \"shwo\" (did you mean \"show\"?)"},
        {{"panzom", "reset"}, "(did you mean \"panzoom\"?)"},
        {{"panzoom", "rest"},
         "\"varnelox panzoom\" has no command \"rest\" (did you mean \"reset\"?)"},
        {{"help", "modeswitch", "ad"}, "(did you mean \"add\"?)"},
        {{"frobnicate"}, "has no command \"frobnicate\"; see \"varnelox help\""},
    };
    for (const Case& c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.nExitCode, kExitUsage) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST_F(CommandTest, OutputThatCannotBeWrittenFails) {
    // /dev/full is a device on which every write fails with "No space left on device". Systems
    // without it skip the test.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    for (const char* command : {"show", "keys", "help", "--version"}) {
        std::string output;
        // The fixture's own methods send stdout to a regular file, so a shell is used to redirect
        // it to /dev/full. The single quotes inside the double quotes keep paths in one piece for
        // the inner shell.
        const int nStatus = RunCommand("sh -c \"'" + std::string(VARNELOX_COMMAND_PATH) + "' " +
                                           command + " >/dev/full 2>'" + (m_output / "err") + "'\"",
                                       &output);
        // A short output such as that of --version can sit in a buffer until the program ends, so
        // the write error may show up only at the last flush. The exit code has to reflect that
        // too.
        EXPECT_EQ(nStatus, kExitFailed) << command;
        EXPECT_NE(ReadFile(m_output / "err").find("could not write the output: No space left"),
                  std::string::npos)
            << command;
    }
}

// ---- Language modules -----------------------------------------------------

TEST_F(CommandTest, LanguageCheckAcceptsSoundModulesOfBothFormats) {
    // One module lies in a directory under the name the library looks for, the other is a file
    // with a name of its own: check takes either a directory or a module file. With no argument it
    // checks the module in use, which without a language setting is the built-in names.
    WriteLanguageModule(m_work / "ne/VARNELO_.DLL", ModuleFormat::kNe, EnglishStrings());
    WriteLanguageModule(m_work / "pe.dll", ModuleFormat::kPe, EnglishStrings());
    for (const std::string& path : {m_work / "ne", m_work / "pe.dll"}) {
        const Result r = Run({"language", "check", path});
        EXPECT_EQ(r.nExitCode, kExitDone) << path << r.out << r.err;
        EXPECT_NE(r.out.find("ok:"), std::string::npos) << r.out;
    }
    const Result builtin = Run({"language", "check"});
    EXPECT_EQ(builtin.nExitCode, kExitDone) << builtin.out << builtin.err;
    EXPECT_NE(builtin.out.find("built-in English names"), std::string::npos) << builtin.out;
}

TEST_F(CommandTest, LanguageCheckFindsEachKindOfFault) {
    StringMap missing = EnglishStrings();
    // Id 114 is the key "ins". A missing string acts like an empty name, at which the library's
    // key search ends, so the key cannot be reached by typing; the first case below expects both
    // statements.
    missing.erase(114);
    struct Case {
        const char* label;
        StringMap strings;
        std::vector<std::string> expected;
    };
    // Each case spoils one name and leaves the other names in English. In "too long" the name has
    // 24 characters and is cut to 19, which is "leftleftleftleftlef". In "modifier abbreviates a
    // key" the ALT modifier is called "Le", which also begins left_arrow. In "inner blank" the
    // name has a blank where these modules use an underscore, as in page_up, and so does not read
    // back.
    const std::vector<Case> cases = {
        {"missing id",
         missing,
         {"114 ins", "missing from the module",
          "unreachable: the key search ends at the empty name of the key \"ins\""}},
        {"too long",
         EnglishStringsWith(103, "leftleftleftleftleftleft"),
         {"103 left_arrow", "longer than 19 characters", "\"leftleftleftleftlef\""}},
        {"plus", EnglishStringsWith(101, "CT+RL"), {"101 CTRL", "holds \"+\""}},
        {"trailing blank", EnglishStringsWith(108, "home "), {"108 home", "white space"}},
        {"inner blank",
         EnglishStringsWith(112, "page up"),
         {"112 page_up", "holds a blank", "does not read back"}},
        {"collision",
         EnglishStringsWith(107, "home"),
         {"the same name as the key \"home\"",
          "unreachable: typing its name gives the key \"end\""}},
        {"settings-name collision",
         EnglishStringsWith(114, "f1"),
         {"the same name as the key \"ins\"", "unreachable: typing its name gives the key \"F1\""}},
        {"modifier abbreviates a key",
         EnglishStringsWith(100, "Le"),
         {"the modifier ALT", "names or abbreviates the key \"left_arrow\"",
          "hotkey ALT+left_arrow"}},
        {"modifier read as another",
         EnglishStringsWith(102, "CT"),
         {"the modifier SHIFT", "reads as the modifier CTRL"}},
        {"empty", EnglishStringsWith(100, ""), {"100 ALT", "empty"}},
    };
    for (const Case& c : cases) {
        const std::string module = m_work / (std::string(c.label) + ".dll");
        WriteLanguageModule(module, ModuleFormat::kNe, c.strings);
        const Result r = Run({"language", "check", module});
        EXPECT_EQ(r.nExitCode, kExitFailed) << c.label << r.out;
        // The details of each fault go to stdout, as part of the report, while stderr mentions the
        // problems. The checks below therefore look in out for the details and not in err.
        EXPECT_NE(r.err.find("problem"), std::string::npos) << c.label << r.err;
        for (const std::string& text : c.expected)
            EXPECT_NE(r.out.find(text), std::string::npos) << c.label << ": " << text << "\n"
                                                           << r.out;
    }
}

TEST_F(CommandTest, LanguageCheckRefusesWhatIsNoModule) {
    // The first two bytes are the signature of a DOS executable, so the file cannot be turned away
    // by its first bytes alone; the headers that should follow are what is lacking.
    WriteFile(m_work / "junk.dll", "MZ not really a module");
    Result r = Run({"language", "check", m_work / "junk.dll"});
    EXPECT_EQ(r.nExitCode, kExitFailed);
    EXPECT_NE(r.err.find("not a sound NE or PE"), std::string::npos) << r.err;
    r = Run({"language", "check", m_work / "absent"});
    EXPECT_EQ(r.nExitCode, kExitFailed);
    // The setting names a module that is not there.
    WriteFile(Settings("GORVANE.INI"),
              "[Languages]\nCurrent=Klingon\n[Klingon]\nResourceDir=NOWHERE\n");
    // No path is given, so the module that the settings select is checked, and the message has to
    // name the file that was looked for.
    r = Run({"language", "check"});
    EXPECT_EQ(r.nExitCode, kExitFailed);
    EXPECT_NE(r.err.find("VARNELO_.DLL"), std::string::npos) << r.err;
    EXPECT_NE(Run({"show"}).out.find("does not exist"), std::string::npos);
}

// The command run against a copy of the library in a directory of its own
// (found first through LD_LIBRARY_PATH), with a language module beside it.
class LanguageCommandTest : public CommandTest {
  protected:
    // A copy of the library in m_work (found first through LD_LIBRARY_PATH),
    // with a language module at de/varnelo_.dll and the setting selecting it.
    std::vector<std::string> GermanEnvironment(const StringMap& german,
                                               ModuleFormat format = ModuleFormat::kPe) {
        // copy_file fails when the target exists, so call this once in a test. The returned
        // environment has no LC_ALL; tests that need a UTF-8 terminal add it themselves.
        const std::filesystem::path built = BuiltLibraryPath();
        // Every name the program may ask for: libvarnelox.so, .so.2, .so.2.2.0.
        std::string name = built.filename().string();
        while (true) {
            // The copy is made before the name is tested and shortened, so the bare .so name gets
            // one too. For a built file called libvarnelox.so.2.2.0 the copies are that name, then
            // libvarnelox.so.2.2, libvarnelox.so.2 and libvarnelox.so. The file name must have a
            // ".so" part, because that is what ends the loop.
            std::filesystem::copy_file(built, m_work.Path() / name);
            const std::size_t dot = name.rfind('.');
            if (name.substr(dot) == ".so") break;
            name.resize(dot);
        }
        // The module lies in "de" in lower-case letters, while the setting says DE: the tests
        // built on this also need the directory and the file to be found whatever their letter
        // case.
        WriteLanguageModule(m_work.Path() / "de/varnelo_.dll", format, german);
        WriteFile(Settings("GORVANE.INI"),
                  "[Languages]\nCurrent=Deutsch\n[Deutsch]\nResourceDir=DE\n");
        return {"VARNELOX_WINDOWS_DIR=" + m_settings.Path().string(),
                "LD_LIBRARY_PATH=" + m_work.Path().string()};
    }
};

TEST_F(LanguageCommandTest, ShowAndCheckFollowTheLanguageSetting) {
    StringMap german = EnglishStringsWith(101, "Strg");
    // An underscore in a module's name stands for a blank. "Bild_ab" can be typed as "bild ab" and
    // is shown in a hotkey field as "Bild Ab".
    german[113] = "Bild_ab";
    const std::vector<std::string> env = GermanEnvironment(german);

    Result r = Spawn({"show"}, env);
    EXPECT_EQ(r.nExitCode, kExitDone) << r.err;
    EXPECT_NE(r.out.find("Deutsch"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find((m_work.Path() / "de/varnelo_.dll").string()), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"Strg\""), std::string::npos) << r.out;
    r = Spawn({"text", "--display", "strg+bild ab"}, env);
    EXPECT_NE(r.out.find("Strg+Bild Ab"), std::string::npos) << r.out;
    r = Spawn({"language", "check"}, env);
    EXPECT_EQ(r.nExitCode, kExitDone) << r.out << r.err;
    EXPECT_NE(r.out.find("de/varnelo_.dll (PE module)"), std::string::npos) << r.out;

    // An empty setting names the library's own directory, as "." does.
    WriteFile(Settings("GORVANE.INI"), "[Languages]\nCurrent=Deutsch\n[Deutsch]\nResourceDir=\n");
    r = Spawn({"show"}, env);
    EXPECT_EQ(r.nExitCode, kExitDone) << r.err;
    // With an empty ResourceDir the module is looked for beside the library, in m_work, where
    // there is none; it is in "de". The built-in English names come back, and show does not call
    // this a failed load.
    EXPECT_EQ(r.out.find("loaded no display names"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"CTRL\""), std::string::npos) << r.out;
}

TEST_F(LanguageCommandTest, HotkeysAreReadInTheLanguageAndInSettingsFileNames) {
    StringMap german = EnglishStringsWith(101, "Strg");
    german[100] = "Alt";
    german[103] = "Links";
    german[114] = "Einfg";
    const std::vector<std::string> env = GermanEnvironment(german);
    // Four ways to type one hotkey: settings-file names, the language's names in two letter cases,
    // and the loose spelling "cntrl". What is stored does not depend on the language, so the file
    // stays readable after the language is changed.
    for (const char* typed :
         {"CTRL+ALT+left_arrow", "strg+alt+links", "Strg+Alt+Links", "cntrl+alt+left_arrow"}) {
        const Result r = Spawn({"panzoom", "set", "PanLeft", typed}, env);
        EXPECT_EQ(r.nExitCode, kExitDone) << typed << r.err;
        EXPECT_NE(ReadFile(Settings("BRIMOLAX.INI")).find("PanLeft=CTRL+ALT+left_arrow"),
                  std::string::npos)
            << typed;
    }
    // Both columns that show prints are accepted back.
    const Result shown = Spawn({"show"}, env);
    EXPECT_NE(shown.out.find("CTRL+ALT+left_arrow"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("Strg+Alt+Links"), std::string::npos) << shown.out;
    // A text that loses part of it in both namings is refused with the display reading.
    const Result r = Spawn({"panzoom", "set", "PanUp", "CTRL+ALT+Links+foo"}, env);
    EXPECT_EQ(r.nExitCode, kExitFailed);
    // The text mixes the two namings: CTRL is the settings-file name, Links the German one, and
    // foo is in neither. The error is about CTRL because the German reading is the one reported,
    // and there that modifier is called Strg.
    EXPECT_NE(r.err.find("\"CTRL\" is no key or modifier name"), std::string::npos) << r.err;
}

// A "ResourceDir" from the root is taken as it stands: the command shows
// the module there and reads typed names in its language, whole names in
// any case of their letters.
TEST_F(CommandTest, AnAbsoluteResourceDirServesWhereverTheLibraryLies) {
    const std::filesystem::path dir = m_work.Path() / "share" / "lang" / "de";
    // The byte FC is ü in Windows-1252, the encoding of the strings in a module. The command has
    // to turn it into the two bytes C3 BC for the terminal.
    WriteLanguageModule(dir / "VARNELO_.DLL", ModuleFormat::kNe,
                        EnglishStringsWith(114, "Einf\xFCgen"));
    WriteFile(Settings("GORVANE.INI"),
              "[Languages]\nCurrent=Deutsch\n[Deutsch]\nResourceDir=" + dir.string() + "/\n");
    std::vector<std::string> env = Environment();
    // Replaces the entry only if it is exactly "LC_ALL=C", as Environment writes it. If it is
    // spelled differently there, nothing is replaced and the command runs without UTF-8.
    std::replace(env.begin(), env.end(), std::string("LC_ALL=C"), std::string("LC_ALL=C.UTF-8"));
    Result r = Spawn({"show"}, env);
    EXPECT_EQ(r.nExitCode, kExitDone) << r.err;
    // The setting ends with a slash, yet the path shown has only one before the file name.
    EXPECT_NE(r.out.find("Display names from:  " + (dir / "VARNELO_.DLL").string()),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\"Einf\xC3\xBCgen\""), std::string::npos) << r.out;
    // C3 9C is Ü and the module has ü, so letter case is ignored beyond ASCII as well. The output
    // gives the hotkey three ways: with the settings-file name "ins", with the module's name, and
    // as a hotkey field shows it.
    r = Spawn({"text", "--display", "CTRL+ALT+EINF\xC3\x9CGEN"}, env);
    EXPECT_EQ(r.nExitCode, kExitDone) << r.err;
    EXPECT_NE(r.out.find("CTRL+ALT+ins"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("CTRL+ALT+Einf\xC3\xBCgen"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Ctrl+Alt+Einf\xC3\xBCgen"), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find("read as"), std::string::npos) << "a whole name: " << r.err;
}

// A whole resource script with the 15 strings from id 100 to 114. One id is given through a
// #define, so macros are covered too. The text is plain ASCII on purpose of reuse: another test
// replaces "Einfg" in it with a name that has an umlaut.
constexpr const char* kGermanScript = R"(// German display names
#define IDS_ALT 100
STRINGTABLE
BEGIN
    IDS_ALT, "Alt"
    101, "Strg"
    102, "Umschalt"
    103, "Links"
    104, "Rechts"
    105, "Unten"
    106, "Oben"
    107, "Ende"
    108, "Pos1"
    109, "Leer"
    110, "Entf"
    111, "Undefiniert"
    112, "Bild_auf"
    113, "Bild_ab"
    114, "Einfg"
END
)";

TEST_F(CommandTest, LanguageBuildMakesAModuleTheLibraryLoads) {
    WriteFile(m_work / "de.rc", kGermanScript);
    for (const char* format : {"ne", "pe"}) {
        const std::string module = m_work / (std::string("de-") + format + ".dll");
        Result r = Run({"language", "build", m_work / "de.rc", "-o", module, "--format", format});
        ASSERT_EQ(r.nExitCode, kExitDone) << r.err;
        r = Run({"language", "check", module});
        EXPECT_EQ(r.nExitCode, kExitDone) << format << r.out << r.err;

        // A copy of the library with the module beside it shows the German names.
        TempDir libraryDir, windowsDir;
        std::filesystem::create_directories(libraryDir.Path() / "DE");
        std::filesystem::copy_file(module, libraryDir.Path() / "DE/VARNELO_.DLL");
        WriteFile(windowsDir / "GORVANE.INI",
                  "[Languages]\nCurrent=Deutsch\n[Deutsch]\nResourceDir=DE\n");
        // From here on the module is tried by the library itself, loaded into the test process.
        // The directory is set before the library is loaded, so that it finds the German setting
        // and with it the module in DE.
        ScopedWindowsDir scoped(windowsDir.Path());
        LibraryCopy library(libraryDir.Path());
        const HOTKEY hotkey{7, HKMOD_CTRL | HKMOD_ALT};
        char szText[HOTKEYTEXT_BUFSIZE];
        // HKNAMES_DISPLAY gives the names as the module has them, so the underscore of "Bild_ab"
        // stays. It would be a blank in the form for a hotkey field.
        EXPECT_STREQ(library->HOTKEYTOSTRING(&hotkey, HKNAMES_DISPLAY, szText), "Strg+Alt+Bild_ab")
            << format;
    }
}

// A UTF-8 script (no byte-order mark) with umlauts, built into both formats,
// shown in a UTF-8 terminal, and typed back in UTF-8.
TEST_F(LanguageCommandTest, UmlautsOfAUtf8ScriptReachTheTerminalAndComeBack) {
    std::string script = kGermanScript;
    script.replace(script.find("Einfg"), 5, "Einf\xC3\xBCgen");
    WriteFile(m_work / "de.rc", script);
    // An English module is put in place first. Each round then builds the German one over it, at
    // the path that the setting selects, so the commands that follow load the new module without
    // any change to the settings.
    std::vector<std::string> env = GermanEnvironment(EnglishStrings());
    env.push_back("LC_ALL=C.UTF-8");
    for (const char* format : {"ne", "pe"}) {
        const std::string module = m_work / "de/varnelo_.dll";
        Result r =
            Spawn({"language", "build", m_work / "de.rc", "-o", module, "--format", format}, env);
        ASSERT_EQ(r.nExitCode, kExitDone) << r.err;
        r = Spawn({"language", "check"}, env);
        EXPECT_EQ(r.nExitCode, kExitDone) << format << r.out << r.err;
        EXPECT_EQ(r.err.find("looks like UTF-8"), std::string::npos) << r.err;
        r = Spawn({"panzoom", "set", "PanLeft", "strg+alt+einf\xC3\xBCgen"}, env);
        ASSERT_EQ(r.nExitCode, kExitDone) << format << r.err;
        // A word runs on through "ü": "Einfügen", not "EinfüGen".
        EXPECT_NE(r.out.find("\"Strg+Alt+Einf\xC3\xBCgen\", stored as \"CTRL+ALT+ins\""),
                  std::string::npos)
            << r.out;
        r = Spawn({"show"}, env);
        EXPECT_NE(r.out.find("Strg+Alt+Einf\xC3\xBCgen"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Einf\xC3\xBCGen"), std::string::npos) << r.out;
        // The columns line up on the terminal: "STORED" and each row's stored
        // value begin at the same character, umlaut or not.
        const auto column = [&](std::size_t lineStart, const std::string& what) {
            const std::size_t at = r.out.find(what, lineStart);
            std::size_t nCharacters = 0;
            for (std::size_t i = lineStart; i < at; ++i)
                nCharacters += (static_cast<unsigned char>(r.out[i]) & 0xC0) != 0x80 ? 1 : 0;
            return nCharacters;
        };
        // Finds the start of the line that holds the text: the newline before it, plus one. If
        // there is none, rfind returns npos and adding one wraps around to 0, the start of the
        // output.
        const std::size_t header = r.out.rfind('\n', r.out.find("  ROLE")) + 1;
        const std::size_t panLeft = r.out.rfind('\n', r.out.find("  PanLeft")) + 1;
        const std::size_t panRight = r.out.rfind('\n', r.out.find("  PanRight")) + 1;
        // The PanLeft row has an umlaut before its status and the PanRight row has not, so the two
        // checks together show that the padding goes by characters and not by bytes.
        EXPECT_EQ(column(header, "STORED"), column(panLeft, "stored")) << r.out;
        EXPECT_EQ(column(header, "STORED"), column(panRight, "stored")) << r.out;
        EXPECT_NE(r.out.find("\"Einf\xC3\xBCgen\""), std::string::npos) << r.out;
        r = Spawn({"show", "--json"}, env);
        EXPECT_NE(r.out.find("\"display\":\"Strg+Alt+Einf\xC3\xBCgen\""), std::string::npos)
            << r.out;
        ExpectValidJson(r.out, m_output);
    }
    // A character that Windows-1252 cannot hold is refused with its line.
    WriteFile(m_work / "pl.rc", "STRINGTABLE\nBEGIN\n 100, \"\xC5\x9B\"\nEND\n");
    Result r = Spawn({"language", "build", m_work / "pl.rc", "-o", m_work / "pl.dll"}, env);
    EXPECT_EQ(r.nExitCode, kExitFailed);
    EXPECT_NE(r.err.find("pl.rc:3: string holds the character U+015B"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(m_work / "pl.dll"));
    // UTF-8 bytes taken as Windows-1252 are warned of.
    WriteFile(m_work / "de.rc", "#pragma code_page(1252)\n" + script);
    ASSERT_EQ(Spawn({"language", "build", m_work / "de.rc", "-o", m_work / "de/varnelo_.dll"}, env)
                  .nExitCode,
              kExitDone);
    r = Spawn({"language", "check"}, env);
    // The last line agrees with the warning and the exit code.
    EXPECT_EQ(r.nExitCode, kExitDone);
    // A warning alone does not fail the check, so the exit code is 0; the closing line still has
    // to mention the warning, so that it does not read as if there had been nothing to report.
    EXPECT_NE(r.out.find("no problems: every hotkey reads back in a field, but see the 1 warning "
                         "above\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.err.find("warning: 114 ins: \"Einf\xC3\x83\xC2\xBCgen\" looks like UTF-8 read as "
                         "Windows-1252; was \"Einf\xC3\xBCgen\" meant?"),
              std::string::npos)
        << r.err;
}

TEST_F(CommandTest, LanguageBuildRefusesABadScript) {
    // The string on the last line has no closing quote. The message has to name the script, and no
    // module may be left behind.
    WriteFile(m_work / "bad.rc", "STRINGTABLE\nBEGIN\n  100, \"Alt\n");
    Result r = Run({"language", "build", m_work / "bad.rc", "-o", m_work / "bad.dll"});
    EXPECT_EQ(r.nExitCode, kExitFailed);
    EXPECT_NE(r.err.find("bad.rc:"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(m_work / "bad.dll"));
    // The script is well formed, but id 7 is outside the range of the display names, so there
    // would be nothing in the module for the library to use.
    WriteFile(m_work / "other.rc", "STRINGTABLE\nBEGIN\n  7, \"x\"\nEND\n");
    r = Run({"language", "build", m_work / "other.rc", "-o", m_work / "other.dll"});
    EXPECT_EQ(r.nExitCode, kExitFailed);
    EXPECT_NE(r.err.find("100 to 114"), std::string::npos) << r.err;
    EXPECT_EQ(
        Run({"language", "build", m_work / "other.rc", "-o", "x", "--format", "elf"}).nExitCode,
        kExitUsage);
    r = Run({"language", "build", m_work / "absent.rc", "-o", "x"});
    // The whole of stderr is compared, including the system's wording of the reason, which is why
    // it matters that Run sets LC_ALL=C.
    EXPECT_EQ(r.err, "varnelox: error: cannot read " + (m_work / "absent.rc") +
                         ": No such file or directory\n");
}

// ---- The verbs for scripts -------------------------------------------------

TEST_F(CommandTest, GetPrintsOneStoredValueAndExitsOneWhenNothingIsStored) {
    WriteFile(Settings("BRIMOLAX.INI"),
              "[Keys]\nPanLeft=cntrl+pa\nPanUp=ALT+bogus\nPanDown=ALT+undefined\n");
    WriteFile(Settings("SELDRIN.INI"), "[AssignableKeys]\nALT+F9=640x480,800x600,2\n");
    struct Case {
        std::vector<std::string> args;
        int nExitCode;
        std::string out;
    };
    // get puts the value alone on stdout. Nothing stored gives exit code 1 and no output; a stored
    // value that names no key gives 0 and an empty line, so a script can tell the two apart.
    // PanDown holds a key without a keysym, so the settings form works for it and trigger fails.
    // Roles may also be written as their labels, "Pan left", or with a hyphen.
    const std::vector<Case> cases = {
        {{"get", "PanLeft"}, kExitDone, "CTRL+page_up\n"},
        {{"get", "panleft", "--form", "field"}, kExitDone, "Ctrl+Page Up\n"},
        {{"get", "Pan left", "--form", "display"}, kExitDone, "CTRL+page_up\n"},
        {{"get", "pan-right"}, kExitFailed, ""},  // not stored
        {{"get", "PanUp"}, kExitDone, "\n"},      // stored, reads as no key
        {{"get", "1"}, kExitDone, "ALT+F9=640x480,800x600,2\n"},
        {{"get", "1", "--form", "field"}, kExitDone, "Alt+F9=640x480,800x600,2\n"},
        {{"get", "2"}, kExitFailed, ""},
        {{"get", "Sideways"}, kExitUsage, ""},
        {{"get", "1", "--form", "gtk"}, kExitDone, "<Alt>F9=640x480,800x600,2\n"},
        {{"get", "PanLeft", "--form", "KEYSYM"}, kExitDone, "0xff55 0x04\n"},
        {{"get", "PanDown", "--form", "trigger"}, kExitFailed, ""},  // no keysym
        {{"get", "PanDown", "--form", "settings"}, kExitDone, "ALT+undefined\n"},
        {{"get", "1", "--form", "win"}, kExitUsage, ""},
    };
    for (const Case& c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.nExitCode, c.nExitCode) << ::testing::PrintToString(c.args) << r.err;
        EXPECT_EQ(r.out, c.out) << ::testing::PrintToString(c.args);
    }
    // The value printed for PanUp is an empty line, so the reason goes to stderr, where it does
    // not mix with the output that a script reads.
    EXPECT_NE(Run({"get", "PanUp"}).err.find("\"ALT+bogus\" names no key"), std::string::npos);
    EXPECT_NE(
        Run({"get", "PanDown", "--form", "gtk"}).err.find("has no gtk form: its key has no X"),
        std::string::npos);
    // ZoomOut and entry 4 are not stored. The JSON form still has to be a valid document for them,
    // with "stored" set to false and not with empty output.
    for (const char* name : {"PanLeft", "PanDown", "ZoomOut", "1", "4"}) {
        const Result r = Run({"get", name, "--json"});
        ExpectValidJson(r.out, m_work);
    }
    EXPECT_NE(Run({"get", "ZoomOut", "--json"}).out.find("\"stored\":false"), std::string::npos);
}

TEST_F(CommandTest, ResetSetAndRemoveChangeOnlyWhatWasAsked) {
    EXPECT_EQ(Run({"modeswitch", "reset"}).nExitCode, kExitDone);
    EXPECT_EQ(Run({"panzoom", "set", "PanLeft", "ctrl+f5"}).nExitCode, kExitDone);
    EXPECT_EQ(Run({"panzoom", "set", "ZoomIn", "ctrl+f6"}).nExitCode, kExitDone);
    // Reset with role names restores just those two. PanLeft keeps the F5 that was set, and
    // PanRight stays empty, as the first set on this fresh file wrote it.
    Result r = Run({"panzoom", "reset", "zoomin", "Pan up"});
    EXPECT_EQ(r.nExitCode, kExitDone) << r.err;
    const std::string panZoom = ReadFile(Settings("BRIMOLAX.INI"));
    for (const char* line :
         {"PanLeft=CTRL+F5", "ZoomIn=ALT+home", "PanUp=ALT+up_arrow", "PanRight=\r\n"})
        EXPECT_NE(panZoom.find(line), std::string::npos) << line << panZoom;
    // Entry 2 is replaced where it stands, and "remove 3" takes the third.
    EXPECT_EQ(Run({"modeswitch", "set", "2", "ctrl+alt+f2", "800x600,1024X768,3"}).nExitCode,
              kExitDone);
    EXPECT_EQ(Run({"modeswitch", "remove", "3"}).nExitCode, kExitDone);
    EXPECT_EQ(ReadFile(Settings("SELDRIN.INI")),
              "[AssignableKeys]\r\nALT+F9=640x480,640x480,2\r\nCTRL+ALT+F2=800x600,1024x768,3\r\n"
              "ALT+F12=640x480,640x480,9\r\n");
    // Before this there are three entries, after it two. The set of entry 4 that follows is
    // refused because set replaces an entry that exists and does not add one; add is the command
    // for that.
    EXPECT_EQ(Run({"modeswitch", "remove", "Alt+F12"}).nExitCode, kExitDone);
    r = Run({"modeswitch", "set", "4", "alt+f8", "1x1,1x1,1"});
    EXPECT_EQ(r.nExitCode, kExitFailed);
    EXPECT_NE(r.err.find("no mode-switch entry 4 to set"), std::string::npos) << r.err;

    // --dry-run shows the lines and writes nothing; -q says nothing.
    const std::string before = ReadFile(Settings("SELDRIN.INI"));
    r = Run({"modeswitch", "remove", "alt+f9", "--dry-run"});
    EXPECT_EQ(r.nExitCode, kExitDone) << r.err;
    EXPECT_NE(r.out.find("--dry-run: would write " + Settings("SELDRIN.INI") +
                         " [AssignableKeys]: CTRL+ALT+F2=800x600,1024x768,3\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(ReadFile(Settings("SELDRIN.INI")), before);
    r = Run({"-q", "panzoom", "reset"});
    EXPECT_EQ(r.nExitCode, kExitDone);
    // Both streams are joined, so -q has to silence the notes on stderr as well as the report on
    // stdout.
    EXPECT_EQ(r.out + r.err, "");
}

TEST_F(CommandTest, SettingsDirOptionStandsForTheVariable) {
    TempDir other;
    std::vector<std::string> env = Environment();
    // env still names m_settings, and that directory stays empty below, so the option takes
    // precedence over the variable. The option is given after the command here and before it in
    // the next call; both places are accepted.
    Result r = Spawn({"panzoom", "set", "PanLeft", "ctrl+f5", "--settings-dir", other.Path()}, env);
    EXPECT_EQ(r.nExitCode, kExitDone) << r.err;
    EXPECT_TRUE(std::filesystem::exists(other / "BRIMOLAX.INI"));
    EXPECT_TRUE(std::filesystem::is_empty(m_settings.Path()));
    r = Spawn({"--settings-dir", other.Path(), "get", "PanLeft"}, env);
    EXPECT_EQ(r.out, "CTRL+F5\n");
    // An empty directory name is a usage error and does not fall back to the variable, which would
    // show settings other than the ones asked for.
    r = Spawn({"show", "--settings-dir", ""}, env);
    EXPECT_EQ(r.nExitCode, kExitUsage);
}

TEST_F(CommandTest, ExportImportAndDiffCarryTheWholeConfiguration) {
    WriteFile(Settings("BRIMOLAX.INI"), "[Keys]\nPanLeft=CTRL+F5\n");
    WriteFile(Settings("SELDRIN.INI"), "[AssignableKeys]\nALT+F9=800x600,1024x768,3\n");
    WriteFile(Settings("GORVANE.INI"), "[Languages]\nCurrent=Deutsch\n[Deutsch]\nResourceDir=DE\n");
    Result text = Run({"export"});
    ASSERT_EQ(text.nExitCode, kExitDone) << text.err;
    // All the roles are written, those that are not stored as empty lines. An import can therefore
    // bring back "no key" as well as a hotkey.
    EXPECT_NE(text.out.find("[panzoom]\nPanLeft=CTRL+F5\nPanRight=\n"), std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("[modeswitch]\nALT+F9=800x600,1024x768,3\n[language]\nCurrent=Deutsch\n"
                            "ResourceDir=DE\n"),
              std::string::npos)
        << text.out;
    WriteFile(m_work / "saved.ini", text.out);
    const Result json = Run({"export", "--json"});
    ExpectValidJson(json.out, m_work);
    WriteFile(m_work / "saved.json", json.out);

    // Against the defaults, and against what was exported.
    Result r = Run({"diff"});
    // As with the diff tool, 1 means that differences were found and 0 that there were none. With
    // no document named, the defaults are compared with what is stored: lines with "-" are
    // defaults and lines with "+" are the stored values.
    EXPECT_EQ(r.nExitCode, kExitFailed);
    EXPECT_EQ(r.out.find("--- defaults\n+++ stored\n[panzoom]\n-PanLeft=ALT+left_arrow\n"), 0u)
        << r.out;
    for (const char* line : {"+PanLeft=CTRL+F5\n", "+PanRight=\n", "[modeswitch]\n",
                             "-ALT+F10=640x480,640x480,5\n", "[language]\n+Current=Deutsch\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
    EXPECT_EQ(Run({"diff", m_work / "saved.ini"}).nExitCode, kExitDone);
    for (const char* document : {"saved.ini", "saved.json"}) {
        // The stored settings are moved away from the document in all three parts: the language
        // file is removed and both sets go back to their defaults. The diff that must fail proves
        // this, so that the later match can only come from the import.
        std::filesystem::remove(Settings("GORVANE.INI"));
        EXPECT_EQ(Run({"panzoom", "reset"}).nExitCode, kExitDone);
        EXPECT_EQ(Run({"modeswitch", "reset"}).nExitCode, kExitDone);
        EXPECT_EQ(Run({"diff", m_work / document}).nExitCode, kExitFailed);
        r = Run({"import", m_work / document});
        EXPECT_EQ(r.nExitCode, kExitDone) << document << r.err;
        r = Run({"diff", m_work / document});
        EXPECT_EQ(r.nExitCode, kExitDone) << document << r.out;
        // The export after the import has to equal the first one letter for letter, whether it
        // came in as text or as JSON. This catches a part that one of the two formats would lose.
        EXPECT_EQ(Run({"export"}).out, text.out) << document;
    }
    // A document with one fault anywhere writes nothing at all.
    const std::string panZoom = ReadFile(Settings("BRIMOLAX.INI"));
    const std::string modeSwitch = ReadFile(Settings("SELDRIN.INI"));
    // The fault is in the very last line, after a pan-and-zoom part that could be stored. An
    // import that wrote each part as it read it would have changed the first file before reaching
    // the error.
    WriteFile(m_work / "bad.ini",
              "[panzoom]\nPanLeft=ALT+F1\nPanRight=\nPanUp=\nPanDown=\nZoomIn=\nZoomOut=\n"
              "[modeswitch]\nALT+F2=1x1,1x1,1\nALT+bogus=1x1,1x1,1\n");
    r = Run({"import", m_work / "bad.ini"});
    EXPECT_EQ(r.nExitCode, kExitFailed);
    EXPECT_NE(r.err.find("mode-switch entry 2: \"ALT+bogus\""), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(Settings("BRIMOLAX.INI")), panZoom);
    EXPECT_EQ(ReadFile(Settings("SELDRIN.INI")), modeSwitch);
    // A part the document leaves out is left alone.
    WriteFile(m_work / "part.ini", "[modeswitch]\nALT+F3=2x2,2x2,2\n");
    EXPECT_EQ(Run({"import", m_work / "part.ini"}).nExitCode, kExitDone);
    EXPECT_EQ(ReadFile(Settings("BRIMOLAX.INI")), panZoom);
    EXPECT_EQ(Run({"get", "1"}).out, "ALT+F3=2x2,2x2,2\n");
}

// "panzoom set" and "modeswitch add" of one hotkey at once, a hundred times:
// each checks the other set under both files' locks, so never both store it.
TEST_F(CommandTest, ConcurrentConflictingChangesNeverBothStore) {
    constexpr int kPairs = 100;
    int nBoth = 0;
    int nNeither = 0;
    for (int i = 0; i < kPairs; ++i) {
        // Both files go away before each round, so that both commands start with no conflict and
        // either may win. With the files of the round before, one hotkey would already be taken.
        std::filesystem::remove(Settings("BRIMOLAX.INI"));
        std::filesystem::remove(Settings("SELDRIN.INI"));
        const Running panZoom =
            Start({"panzoom", "set", "PanLeft", "Ctrl+Alt+Q"}, Environment(), "p");
        const Running modeSwitch =
            Start({"modeswitch", "add", "Ctrl+Alt+Q", "640x480,640x480,2"}, Environment(), "m");
        const bool bPanZoom = Finish(panZoom).nExitCode == kExitDone;
        const bool bModeSwitch = Finish(modeSwitch).nExitCode == kExitDone;
        // A letter key is stored with a blank before it, so Ctrl+Alt+Q is looked for as "CTRL+ALT+
        // Q" in both files.
        const bool bStoredPanZoom =
            ReadFile(Settings("BRIMOLAX.INI")).find("PanLeft=CTRL+ALT+ Q") != std::string::npos;
        const bool bStoredModeSwitch =
            std::filesystem::exists(Settings("SELDRIN.INI")) &&
            ReadFile(Settings("SELDRIN.INI")).find("CTRL+ALT+ Q=") != std::string::npos;
        // The exit code is checked against the file: a command that reports success must have
        // stored its hotkey, and one that reports a refusal must not have.
        EXPECT_EQ(bPanZoom, bStoredPanZoom);
        EXPECT_EQ(bModeSwitch, bStoredModeSwitch);
        nBoth += bStoredPanZoom && bStoredModeSwitch ? 1 : 0;
        nNeither += !bStoredPanZoom && !bStoredModeSwitch ? 1 : 0;
    }
    EXPECT_EQ(nBoth, 0) << "pairs that stored a conflict, of " << kPairs;
    // One of the two has to win each time. Refusing both would avoid the conflict as well, so
    // counting only the rounds that stored both would not notice it.
    EXPECT_EQ(nNeither, 0);
}

// A problem's code is written from problems.h and allowed by the schema's
// list: a code missing there would fail only the output that carries it.
TEST(CommandSchema, ListsEveryProblemCodeTheCommandWrites) {
    // Collects the first capture group of every match and sorts the result. The order of the codes
    // in the two files may therefore differ, but a code listed twice in one of them still makes
    // the comparison fail, since duplicates are kept.
    const auto Codes = [](const std::string& text, const std::regex& pattern) {
        std::vector<std::string> codes;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
             it != std::sregex_iterator(); ++it)
            codes.push_back((*it)[1]);
        std::sort(codes.begin(), codes.end());
        return codes;
    };
    const std::string header = ReadFile(VARNELOX_SOURCE_DIR "/tools/varnelox/problems.h");
    const std::string schema =
        ReadFile(VARNELOX_SOURCE_DIR "/tools/varnelox/schema/varnelox.schema.json");
    // Cuts the list out of the schema by plain text search: the definition of "problem", the first
    // "enum" after it, then everything up to the next closing bracket. The search depends on this
    // layout, so another enum placed before the list of codes would be read in its stead.
    const std::size_t problem = schema.find("\"problem\": {");
    ASSERT_NE(problem, std::string::npos);
    const std::size_t list = schema.find('[', schema.find("\"enum\"", problem));
    const std::string listed = schema.substr(list, schema.find(']', list) - list);
    // Finds only constants written as constexpr char k...[] = "code", with a code of lower-case
    // letters and underscores. A code declared in another way or with a digit is not seen here.
    const std::vector<std::string> written =
        Codes(header, std::regex(R"re(constexpr char k\w+\[\] = "([a-z_]+)")re"));
    // If the pattern stopped matching the header, and the schema's list came out empty too, the
    // two would be equal. The lower bound keeps the comparison from passing on nothing.
    EXPECT_GT(written.size(), 20u);
    EXPECT_EQ(written, Codes(listed, std::regex(R"re("([a-z_]+)")re")));
}

TEST_F(CommandTest, TextCheckRefusesExactlyWhereSetRefuses) {
    std::string documents;
    for (const std::string text :
         {"ctrl + alt + left ", "Ctrl+Alt+Page", "ctrl+alt+page d", "Ctrl+Alt+Undefined",
          "shift+f5", "ctrl+a+b", "ctrl+banana", "ctrl+alt", "ctrl+alt+del", "Strg+x", ""}) {
        // Every text starts with no stored hotkeys, so what an earlier round stored has no part in
        // the verdict. The check runs before the set, because the set may write the file.
        std::filesystem::remove(Settings("BRIMOLAX.INI"));
        const Result check = Run({"text", "--check", text});
        const Result set = Run({"panzoom", "set", "PanUp", text});
        EXPECT_EQ(check.nExitCode, set.nExitCode) << text << check.err << set.err;
        const Result json = Run({"text", "--json", text});
        documents += json.out;
        // The JSON form carries the same verdict in "accepted", which is compared with what set
        // really did and not with a list of expected results.
        EXPECT_NE(
            json.out.find(set.nExitCode == kExitDone ? "\"accepted\":true" : "\"accepted\":false"),
            std::string::npos)
            << text << json.out;
    }
    EXPECT_EQ(Run({"text", "--check", "--allow-undefined", "ctrl+alt+undefined"}).nExitCode,
              kExitDone);
    ExpectValidJson(documents, m_work);  // one line each
}

TEST_F(CommandTest, UsageErrorsSayWhatIsWrongAndWhereTheHelpIs) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--dir", "X", "show"},
         "unknown option \"--dir\" for \"varnelox\"; see \"varnelox help\"\n"},
        {{"panzoom", "set", "--bogus"},
         "unknown option \"--bogus\" for \"varnelox panzoom set\"; see \"varnelox help panzoom "
         "set\""},
        {{"show", "--json=false"}, "the option --json takes no value"},
        {{"keys", "--json=2"}, "the option --json takes no value"},
        {{"panzoom", "sett"}, "(did you mean \"set\"?); see \"varnelox help panzoom\"\n"},
        {{"panzoom", "set", "PanUp"}, "Run \"varnelox help panzoom set\" for usage."},
    };
    for (const Case& c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.nExitCode, kExitUsage) << ::testing::PrintToString(c.args);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Two blanks in a row would betray a message put together from parts with a gap between
        // them, or one broken over lines and indented.
        EXPECT_EQ(r.err.find("  "), std::string::npos) << r.err;
    }
    // Echoed input in the terminal's encoding; a byte it cannot show, escaped.
    std::vector<std::string> utf8 = Environment();
    for (std::string& e : utf8)
        if (e == "LC_ALL=C") e = "LC_ALL=C.UTF-8";
    // The literal is split after \x97 because a hex escape takes in all the hex digits that
    // follow; in one piece the 6 and the zeros of "600" would become part of it.
    Result r = Spawn({"modeswitch", "add", "alt+f5",
                      "800\xC3\x97"
                      "600,1x1,2"},
                     utf8);
    EXPECT_NE(r.err.find("\"800\xC3\x97"
                         "600,1x1,2\" is not"),
              std::string::npos)
        << r.err;
    // The byte FC alone is not valid UTF-8, so neither terminal can show it, and both get it as
    // the four characters \xfc. The raw byte must not reach the output.
    for (const auto& env : {utf8, Environment()}) {
        r = Spawn({"modeswitch", "add", "alt+f5", "800\xFC"}, env);
        EXPECT_NE(r.err.find("\"800\\xfc\" is not"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\xFC'), std::string::npos) << r.err;
    }
}

TEST_F(CommandTest, LanguageSetListAndATemplateThatBuilds) {
    Result r = Run({"language", "template"});
    ASSERT_EQ(r.nExitCode, kExitDone) << r.err;
    EXPECT_NE(r.out.find("#pragma code_page(65001)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("    100, \"ALT\""), std::string::npos) << r.out;
    // The template goes into the build command unchanged, so it has to be a complete script whose
    // 15 names, ids 100 to 114, pass the check.
    WriteFile(m_work / "template.rc", r.out);
    r = Run({"language", "build", m_work / "template.rc", "-o", m_work / "built.dll"});
    EXPECT_EQ(r.nExitCode, kExitDone) << r.out << r.err;
    EXPECT_NE(r.out.find("ok: all 15 display names are sound"), std::string::npos) << r.out;

    r = Run({"language", "set", "Deutsch", "--resource-dir", "DE", "--dry-run"});
    EXPECT_EQ(r.nExitCode, kExitDone) << r.err;
    EXPECT_FALSE(std::filesystem::exists(Settings("GORVANE.INI")));
    // The file belongs to other programs' settings too. The comment, the foreign section and the
    // line ends between its heading and key have to survive the change.
    WriteFile(Settings("GORVANE.INI"), "; the suite\n[Other]\nKey=1\n");
    r = Run({"language", "set", "Deutsch", "--resource-dir", "DE"});
    EXPECT_EQ(r.nExitCode, kExitDone) << r.err;
    const std::string suite = ReadFile(Settings("GORVANE.INI"));
    for (const char* line :
         {"; the suite", "[Other]\nKey=1", "Current=Deutsch", "[Deutsch]", "ResourceDir=DE"})
        EXPECT_NE(suite.find(line), std::string::npos) << line << suite;
    // Without --resource-dir the language keeps its directory.
    EXPECT_EQ(Run({"language", "set", "English"}).nExitCode, kExitDone);
    // Set with another letter case finds the section [Deutsch] and keeps its directory. The name
    // is stored as typed, so show reports "deutsch", while the list takes its spelling from the
    // section heading.
    EXPECT_EQ(Run({"language", "set", "deutsch"}).nExitCode, kExitDone);
    r = Run({"show", "--json"});
    EXPECT_NE(r.out.find("\"current\":\"deutsch\",\"current_set\":true,\"resource_dir\":\"DE\""),
              std::string::npos)
        << r.out;
    r = Run({"language", "list"});
    EXPECT_NE(r.out.find("*  Deutsch   DE"), std::string::npos) << r.out;
    // A closing bracket in the name would end the section heading [Name] too early, so such a name
    // is refused.
    EXPECT_EQ(Run({"language", "set", "Bad]Name"}).nExitCode, kExitUsage);
}

TEST_F(CommandTest, LanguageBuildRefusesWhatCheckWouldFail) {
    // Two names that read as one: the module would fail the check.
    WriteFile(m_work / "clash.rc",
              "STRINGTABLE\nBEGIN\n 100, \"Alt\"\n 101, \"Alt\"\n 102, \"Shift\"\nEND\n");
    Result r = Run({"language", "build", m_work / "clash.rc", "-o", m_work / "clash.dll"});
    EXPECT_EQ(r.nExitCode, kExitFailed);
    EXPECT_NE(r.err.find("nothing written"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(m_work / "clash.dll"));
    // --force writes the module in spite of the fault, but does not make it pass: the check of the
    // written file still fails.
    r = Run({"language", "build", m_work / "clash.rc", "-o", m_work / "clash.dll", "--force"});
    EXPECT_EQ(r.nExitCode, kExitDone) << r.err;
    EXPECT_EQ(Run({"language", "check", m_work / "clash.dll"}).nExitCode, kExitFailed);
}

// The completion scripts, run by the shells themselves against the command.
class CompletionTest : public CommandTest {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(m_bin.Path());
        // The completion scripts call the command by its bare name, so it is put under that name
        // in a directory that Complete places first in PATH.
        std::filesystem::create_symlink(VARNELOX_COMMAND_PATH, m_bin / "varnelox");
        WriteFile(Settings("SELDRIN.INI"), "[AssignableKeys]\nALT+F9=1x1,1x1,1\n");
        // A language whose name is shell code: completion offers it, never runs it.
        WriteFile(Settings("GORVANE.INI"),
                  "[Languages]\nCurrent=Deutsch\n[Deutsch]\nResourceDir=DE\n"
                  "[$(touch " +
                      (m_work / "pwned") + ")]\nResourceDir=X\n");
    }
    // What the shell completes the line to, one candidate a line.
    std::string Complete(const std::string& shell, const std::string& line) {
        // A shell that is not installed gives a text with none of the expected words in it, so the
        // test fails and names the shell in its output; it does not skip.
        const auto program = FindProgram(shell);
        if (!program) return "(no " + shell + ")";
        const std::string script = std::string(VARNELOX_SOURCE_DIR) + "/tools/varnelox/varnelox.";
        std::string driver;
        if (shell == "bash") {
            // Sets by hand the variables that bash fills in when Tab is pressed. A line that ends
            // in a blank gets an extra empty word, the one being completed: "varnelox modeswitch
            // remove " gives four words and a COMP_CWORD of 3, counted from 0. The line stands in
            // single quotes, so a test line must not contain one.
            driver = "source " + script + "bash; COMP_LINE='" + line +
                     "'; read -ra COMP_WORDS <<< \"$COMP_LINE\"; [[ $COMP_LINE == *' ' ]] && "
                     "COMP_WORDS+=(''); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _varnelox; "
                     "printf '%s\\n' \"${COMPREPLY[@]}\"";
        } else if (shell == "zsh") {
            // compadd works only inside zsh's own completion, so a function of that name takes its
            // place. It skips the options up to "--", with one more step for -S, which has a
            // value, and prints the candidates that follow. zsh counts words from 1, so CURRENT is
            // the number of words.
            driver =
                "compadd() { while [[ $1 == -* && $1 != -- ]]; do "
                "[[ $1 == -S ]] && shift; shift; done; shift; print -rl -- \"$@\"; }; "
                "_files() { print files; }; LINE='" +
                line +
                "'; words=(${(z)LINE}); [[ $LINE == *' ' ]] && words+=(''); "
                "CURRENT=${#words}; source " +
                script + "zsh";
        } else {
            // fish can do this by itself: complete -C prints the candidates for a given line.
            driver = "source " + script + "fish; complete -C '" + line + "'";
        }
        const std::string file = m_work / (shell + ".sh");
        WriteFile(file, driver);
        std::string out;
        // env -i gives the shell nothing but the variables named here, and -f keeps zsh from
        // reading startup files, so the result does not depend on the user's setup. stderr is
        // merged in, so that a shell error appears in the message of a failed check.
        RunCommand("env -i PATH=" + m_bin.Path().string() + ":/usr/bin:/bin VARNELOX_WINDOWS_DIR=" +
                       m_settings.Path().string() + " HOME=" + m_work.Path().string() + " " +
                       *program + " " + (shell == "zsh" ? "-f " : "") + file + " 2>&1",
                   &out);
        return out;
    }
    TempDir m_bin;
};

TEST_F(CompletionTest, EachShellCompletesFromTheCommand) {
    struct Case {
        std::string line;
        std::vector<std::string> expected;
    };
    // The second and third case complete the beginning of a role and of a key name, the latter
    // after modifiers that are already typed. The candidates may come with others, since each
    // expected word is only looked for in the output.
    const std::vector<Case> cases = {
        {"varnelox pan", {"panzoom"}},
        {"varnelox panzoom set panl", {"PanLeft"}},
        {"varnelox panzoom set PanLeft ctrl+alt+page", {"Page Up", "Page Down"}},
        {"varnelox modeswitch remove ", {"1", "Alt+F9"}},
        {"varnelox language set ", {"Deutsch"}},
        {"varnelox get --fo", {"--form"}},
        {"varnelox lis", {"listen"}},
        {"varnelox get PanLeft --form ", {"field", "gtk", "trigger", "keysym"}},
    };
    for (const char* shell : {"bash", "zsh", "fish"}) {
        for (const Case& c : cases) {
            const std::string out = Complete(shell, c.line);
            for (std::string word : c.expected) {
                // bash gets its words quoted for the command line.
                if (std::string(shell) == "bash")
                    word = std::regex_replace(word, std::regex(" "), "\\ ");
                EXPECT_NE(out.find(word), std::string::npos) << shell << ": " << c.line << "\n"
                                                             << out;
            }
        }
        // A word is data, never code: nothing of it runs.
        const std::string out =
            Complete(shell, "varnelox panzoom set $(touch${IFS}" + (m_work / "pwned") + ")");
        // ${IFS} stands for a blank, so the typed text stays one word. The same file is named in
        // the language heading that SetUp writes, and the case "varnelox language set " has
        // completed language names by now, so this one check covers both the typed word and the
        // stored name.
        EXPECT_FALSE(std::filesystem::exists(m_work / "pwned")) << shell << out;
    }
}

}  // namespace
}  // namespace varnelox::testing
