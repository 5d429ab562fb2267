// Shared pieces of the varnelox command: exit codes, messages, JSON output,
// the library's exports as a table (the linked library or a private copy),
// edit fields lent to the library, and the suite's settings as the library
// finds them.
#ifndef VARNELOX_TOOLS_VARNELOX_CLI_H
#define VARNELOX_TOOLS_VARNELOX_CLI_H

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hotkeys/key_table.h"
#include "varnelox.h"

namespace CLI {
class App;
}

namespace varnelox::cli {

// ---- Exit codes and messages ----------------------------------------------

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;  // refused, or a write or check failed
constexpr int kExitUsage = 2;

// The help texts on the settings files and on the exit codes.
constexpr const char* kSettingsHelp =
    "Settings files, in the settings directory ($VARNELOX_WINDOWS_DIR, else\n"
    "$XDG_CONFIG_HOME/gorvane, else ~/.config/gorvane):\n"
    "  GORVANE.INI   [Languages] Current=LANGUAGE names the suite's language, and\n"
    "                [LANGUAGE] ResourceDir=DIR the directory of its module VARNELO_.DLL,\n"
    "                relative to the library's directory (\".\": the built-in English names)\n"
    "  BRIMOLAX.INI  [Keys] PanLeft, PanRight, PanUp, PanDown, ZoomIn, ZoomOut: the six\n"
    "                pan-and-zoom hotkeys, in settings-file names (CTRL+ALT+left_arrow)\n"
    "  SELDRIN.INI   [AssignableKeys] HOTKEY=W1xH1,W2xH2,MODE: up to four mode-switch\n"
    "                hotkeys, each with two width-by-height sizes and the mode number\n"
    "                that the mode-switch tool is given with it";
constexpr const char* kExitCodeHelp =
    "Exit codes: 0 done; 1 refused or failed (a hotkey the suite's fields refuse, a\n"
    "conflict, stored lines a write would lose, a failed check, write or output);\n"
    "2 usage (an unknown command or option, a missing argument, a role, sizes or\n"
    "format that does not parse).";

// "varnelox: error: ..." on stderr; returns kExitFailed.
int Fail(const std::string& message);
// The same message for a wrong argument; returns kExitUsage.
int UsageError(const std::string& message);
// "varnelox: warning: ..." on stderr.
void Warn(const std::string& message);
// "varnelox: note: ..." on stderr.
void Note(const std::string& message);
// Text of the library (Windows-1252) on stdout, in the terminal's encoding.
void Print(const std::string& text);
// printf into a string.
std::string Format(const char* lpszFormat, ...) __attribute__((format(printf, 1, 2)));
// UTF-8 text (JSON) on stdout, unchanged.
void PrintUtf8(const std::string& text);

// ---- Encodings --------------------------------------------------------------

// Windows-1252 text in the terminal's encoding ("?" for what it cannot hold).
std::string ToTerminal(std::string_view cp1252Text);
// Text typed in the terminal's encoding, in Windows-1252; nullopt when it
// holds a character that Windows-1252 cannot hold.
std::optional<std::string> FromTerminal(std::string_view terminalText);
// A path (in the terminal's encoding) for a message, in Windows-1252.
std::string PathText(std::string_view path);
// A hotkey argument in Windows-1252, or nullopt after a message.
std::optional<std::string> ArgumentText(const std::string& typed);
// Bytes of Windows code page N as UTF-8; nullopt when iconv cannot.
std::optional<std::string> DecodeCodePage(int nCodePage, std::string_view bytes);
// UTF-8 text in Windows-1252; nullopt when it is not UTF-8 or will not fit.
std::optional<std::string> Utf8AsWindows1252(std::string_view utf8Text);

// Text quoted for a message: "text"; a long text is cut, with its length.
std::string Quoted(std::string_view text);
// "a, b, c", and the same with every item quoted.
std::string JoinList(const std::vector<std::string>& items, std::string_view separator = ", ");
std::string JoinQuoted(const std::vector<std::string>& items);

// ---- Text as the library sees it ------------------------------------------

// White space: the bytes 0x09 to 0x0D and 0x20.
bool IsTextSpace(char c);
// A to Z folded onto a to z; every other byte unchanged.
char FoldAscii(char c);
bool EqualFolded(std::string_view first, std::string_view second);
// Whether prefix is the beginning of name, under ASCII folding.
bool StartsFolded(std::string_view name, std::string_view prefix);
// Whole key names equal as the library compares them: the case pairs of
// Windows-1252 folded.
bool WholeNamesEqual(std::string_view first, std::string_view second);
// A name as a field shows it: "_" as a blank, every word capitalised.
std::string FieldForm(std::string name);
std::string_view Trimmed(std::string_view text);
// Lower case, "_" as a blank, surrounding white space gone: how two names
// are compared for nearness.
std::string Comparable(std::string_view text);
std::size_t EditDistance(const std::string& first, const std::string& second);

// ---- JSON -----------------------------------------------------------------

// A JSON string literal. The library's text is 8-bit Windows-1252; it is
// written as UTF-8, so scripts read the characters the suite shows. The five
// bytes the code page leaves undefined become the C1 controls of the same
// value (U+0081 ...), escaped.
std::string JsonString(std::string_view cp1252Text);

// Builds one JSON value by appending members and elements in order.
class JsonWriter {
  public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    JsonWriter& Key(std::string_view name);
    JsonWriter& String(std::string_view cp1252Text);
    JsonWriter& Number(long long nValue);
    JsonWriter& Bool(bool bValue);
    JsonWriter& Null();
    // The document, with a final line end.
    std::string Text() const { return m_text + "\n"; }

  private:
    void BeforeValue();
    std::string m_text;
    std::vector<bool> m_hasMember;  // per open container: a value was written
    bool m_afterKey = false;
};

// A hotkey as an object: key_index, modifiers, settings, display, field.
void WriteHotkeyObject(JsonWriter& json, HOTKEY hk);
// A mode-switch entry's members width1 ... mode and value.
void WriteSizeMembers(JsonWriter& json, const SELDRINHOTKEY& entry);

// ---- The library's exports -----------------------------------------------

struct Exports {
    char*(VARNELOXAPI* HOTKEYTOSTRING)(const HOTKEY*, int16_t, char*);
    HOTKEY(VARNELOXAPI* STRINGTOHOTKEY)(char*, int16_t);
    int16_t(VARNELOXAPI* LOOKUPKEYNAME)(char*, int16_t);
    int16_t(VARNELOXAPI* KEYNAMEINDEXTOVIRTUALKEY)(int16_t);
    void(VARNELOXAPI* SENDHOTKEYTODLG)(HWND, int16_t, const HOTKEY*);
    int16_t(VARNELOXAPI* READHOTKEYFROMDLG)(HWND, int16_t, HOTKEY*);
    void (*VarneloxSetDialogItems)(const VARNELOXDIALOGITEMS*);
};

// The exports of the library this command is linked with.
const Exports& LinkedLibrary();

// The real path of the linked library's file (links resolved), or empty: the
// file whose directory the library takes a relative "ResourceDir" from.
std::string LinkedLibraryFile();

// Text of a hotkey in one naming: 0 settings-file names, 1 display names.
std::string HotkeyText(const Exports& lib, HOTKEY hotkey, int16_t nDisplay);

// What an edit field of the suite shows for the hotkey (SENDHOTKEYTODLG).
std::string FieldText(const Exports& lib, HOTKEY hotkey);

// A text read as the suite's edit fields read it (READHOTKEYFROMDLG).
struct FieldReading {
    HOTKEY hotkey{HKKEY_NONE, 0};
    int16_t nStatus = HKFIELD_OK;
};
FieldReading ReadFieldText(const Exports& lib, const std::string& text);

// The fifteen display names as the library holds them after a refresh:
// modifiers in string-id order (ALT, CTRL, SHIFT), then every key row's
// display-naming name (settings-file name where the row has none).
struct DisplayNames {
    std::array<std::string, 3> modifiers;
    std::array<std::string, KEYNAME_COUNT> keys;
};
DisplayNames CurrentDisplayNames(const Exports& lib);

constexpr int16_t kModifierBits[3] = {HKMOD_ALT, HKMOD_CTRL, HKMOD_SHIFT};

// ---- Display-name string ids ----------------------------------------------

constexpr std::uint16_t kFirstDisplayNameId = IDS_FIRST_DISPLAY_NAME;
constexpr std::uint16_t kLastDisplayNameId = IDS_LAST_DISPLAY_NAME;
constexpr std::size_t kDisplayNameCount = kLastDisplayNameId - kFirstDisplayNameId + 1;
constexpr std::size_t kDisplayNameLimit = KEYNAME_BUFSIZE - 1;  // characters kept by a load

// What a display-name string names: a modifier bit or a key row.
struct DisplayNameUse {
    std::uint16_t wId;
    const char* lpszWhat;  // "ALT", "left_arrow", ...
    int16_t nModifierBit;  // 0 for a key
    int16_t nKeyIndex;     // HKKEY_NONE for a modifier
};
extern const std::array<DisplayNameUse, kDisplayNameCount> kDisplayNameUses;

// ---- Settings -------------------------------------------------------------

constexpr const char* kSuiteIni = "GORVANE.INI";
constexpr const char* kPanZoomIni = "BRIMOLAX.INI";
constexpr const char* kModeSwitchIni = "SELDRIN.INI";
constexpr const char* kPanZoomSection = "Keys";
constexpr const char* kModeSwitchSection = "AssignableKeys";
extern const std::array<const char*, HOTKEYSET_COUNT> kPanZoomRoles;

// The settings directory as the library computes it: $VARNELOX_WINDOWS_DIR,
// else $XDG_CONFIG_HOME/gorvane, else ~/.config/gorvane.
std::string SettingsDirectory();
// Where a settings file of that name lies (found without regard to case).
std::string SettingsFilePath(const std::string& name);
// Why a settings file cannot be written, as the system puts it: the library's
// write reports only that it failed, so the file and its directory are tried.
std::string WriteFailureReason(const std::string& path);

// A read-only view of one settings file, read the way the library reads it.
class SettingsFile {
  public:
    static SettingsFile Open(const std::string& name);
    bool Exists() const { return m_exists; }
    const std::string& Path() const { return m_path; }
    // The value, cut to nLimit characters as the library's buffers cut it.
    std::optional<std::string> Value(const std::string& section, const std::string& key,
                                     std::size_t nLimit) const;
    std::vector<std::string> KeyNames(const std::string& section) const;
    bool HasSection(const std::string& section) const;
    // The lines of every section of that name, as the file holds them.
    struct Line {
        std::size_t nNumber = 0;
        std::string text;
        bool bKey = false;
        bool bInFirstSection = true;  // the section that is read
        std::string name, rawValue, value;
    };
    std::vector<Line> Lines(const std::string& section) const;
    const std::string& Bytes() const { return m_bytes; }

  private:
    bool m_exists = false;
    std::string m_path;
    std::string m_bytes;
};

// The language setting and the resource module it selects.
struct LanguageSetting {
    std::string language;  // "Languages"/"Current", or the default
    bool bLanguageSet = false;
    std::string resourceDir;  // the language's "ResourceDir", or "."
    bool bResourceDirSet = false;
};
LanguageSetting ReadLanguageSetting();

struct ResourceModuleChoice {
    enum class Kind { kBuiltin, kLanguageModule };
    Kind kind = Kind::kBuiltin;
    std::string candidate;  // the language module's path, when the setting names one
    bool bCandidateExists = false;
    bool bCandidateLoads = false;
    std::string why;  // why the built-in names serve, when they do
};
// Chooses as the library does for a library file at libraryFile.
ResourceModuleChoice ChooseResourceModule(const std::string& libraryFile,
                                          const std::string& resourceDir);
// The library's own module file name beside libraryFile.
std::string OwnModulePath(const std::string& libraryFile);

// ---- The two hotkey sets as the library reads them -------------------------

// A stored line that a write of the set would drop or change beyond the
// entries it was asked to change.
struct LineLoss {
    std::size_t nLine = 0;  // 1-based line number in the file
    std::string text;       // the line as the file holds it
    std::string what;       // why, and what becomes of it
    int nEntry = -1;        // the role or entry (0-based) that the line stores, or -1
};

// The pan-and-zoom set: what READHOTKEYSET reads (a role that the file does
// not hold reads as no key), and what a write of it would lose.
struct PanZoomState {
    HOTKEYSET set{};
    HOTKEYSET defaults{};                                            // what "panzoom reset" writes
    std::array<std::optional<std::string>, HOTKEYSET_COUNT> stored;  // the file's values
    std::vector<LineLoss> losses;  // of writing set back unchanged
    std::string path;
};
PanZoomState ReadPanZoomState();

// The mode-switch set: what READSELDRINHOTKEYSET reads (no line, no entry),
// and what a write of it would lose.
struct ModeSwitchState {
    SELDRINHOTKEYSET set{};
    SELDRINHOTKEYSET defaults{};                                // what "modeswitch reset" writes
    std::array<std::size_t, SELDRINHOTKEYSET_COUNT> anLine{};   // each entry's line, 0 for none
    std::array<std::string, SELDRINHOTKEYSET_COUNT> storedKey;  // the key text of that line
    std::vector<LineLoss> losses;                               // of writing set back unchanged
    std::string path;
};
ModeSwitchState ReadModeSwitchState();

// The losses of a write that was asked to change the given entries.
std::vector<LineLoss> LossesBeyond(const std::vector<LineLoss>& losses,
                                   const std::vector<int>& askedEntries);
// Refuses (kExitFailed, listing them) when losses is not empty and bForce is
// not given; with bForce warns and lists them. nullopt: go on with the write.
std::optional<int> GuardLosses(const std::vector<LineLoss>& losses, const std::string& path,
                               bool bForce);
// Gives command the --force flag that GuardLosses is told of, in bForce.
void AddForceFlag(CLI::App* command, bool& bForce);
// The lines, one "  line N: TEXT" and an indented reason each.
std::string LossList(const std::vector<LineLoss>& losses);

// "640x480,800x600,2", the form the settings file holds.
std::string ModeSwitchValue(const SELDRINHOTKEY& entry);
// The lines a write of the set gives, "ALT+F9=640x480,640x480,2, ..." and
// "PanLeft=ALT+left_arrow, ...".
std::string ModeSwitchLinesText(const SELDRINHOTKEYSET& set);
std::string PanZoomLinesText(const HOTKEYSET& set);

// Places where one hotkey is used more than once, within a set or across the two.
struct Conflict {
    HOTKEY hotkey{HKKEY_NONE, 0};
    std::vector<std::string> places;  // "PanLeft", "mode-switch entry 2"
};
std::vector<Conflict> FindConflicts(const HOTKEYSET& panZoom, const SELDRINHOTKEYSET& modeSwitch);
// "pan-and-zoom role PanLeft" etc.: the places of the two sets that use the
// hotkey, leaving out the one place about to be changed.
std::string PanZoomPlace(std::size_t nRole);
std::string ModeSwitchPlace(std::size_t nEntry);

// Runs change, which reads a set, changes it and writes it back, as one step:
// with the settings file's write lock held (VarneloxUpdateSettings), so that no
// other writer's change is lost and none is lost by it. Gives change's exit
// code, or fails when the lock could not be had.
int UpdateSettingsFile(const char* lpszFile, const std::function<int()>& change);

// ---- Hotkeys typed by the user --------------------------------------------

// One token of a hotkey text and what the library makes of it.
struct TokenReading {
    enum class Kind { kNothing, kEmpty, kKey, kModifier };
    std::string token;  // as cut from the text, white space after it included
    Kind kind = Kind::kNothing;
    int16_t nKey = HKKEY_NONE;
    uint16_t wModifier = 0;
    bool bAbbreviated = false;  // found by its beginning
    std::string shown;          // the key or modifier in the naming read
};

// A hotkey text read in one naming, with what the library passed over.
struct HotkeyJudgement {
    int16_t nNaming = HKNAMES_DISPLAY;
    HOTKEY hotkey{HKKEY_NONE, 0};  // what STRINGTOHOTKEY gives
    std::vector<TokenReading> tokens;
    // Sentences on what is lost: names that name nothing, keys replaced by a
    // later one, modifiers without a key. Empty when the text reads whole.
    std::vector<std::string> Problems() const;
    bool Clean() const;
    // "\"pa\" read as \"Page Up\"" for each abbreviation.
    std::vector<std::string> Expansions() const;
    // False for a text of white space only.
    bool NamesAnything() const;
};
HotkeyJudgement JudgeHotkeyText(const Exports& lib, const std::string& text, int16_t nNaming);

// The most a hotkey field reads.
constexpr std::size_t kFieldTextLimit = 99;

// Reads text as an edit field would, in display names, and failing that in
// settings-file names. Refusals (no key, names that name nothing, several
// keys, no CTRL/ALT unless allowed, the system's reserved Ctrl+Alt+Delete)
// print a message and give nullopt; abbreviations are noted.
std::optional<HOTKEY> ReadTypedHotkey(const std::string& text, bool bAllowNoCtrlAlt);

// Up to nCount key names (in the field's form) nearest to a token.
std::vector<std::string> ClosestKeyNames(const std::string& token, std::size_t nCount);

// ---- Subcommands ----------------------------------------------------------

// Each adds its subcommand to the app; when it runs, it stores its exit code.
void AddShowCommand(CLI::App& app, int& nExitCode);
int RunShow(bool bJson);
void AddPanZoomCommand(CLI::App& app, int& nExitCode);
void AddModeSwitchCommand(CLI::App& app, int& nExitCode);
void AddTextCommand(CLI::App& app, int& nExitCode);
void AddKeysCommand(CLI::App& app, int& nExitCode);
void AddLanguageCommand(CLI::App& app, int& nExitCode);
void AddWatchCommand(CLI::App& app, int& nExitCode);
void AddListenCommand(CLI::App& app, int& nExitCode);

}  // namespace varnelox::cli

#endif  // VARNELOX_TOOLS_VARNELOX_CLI_H
