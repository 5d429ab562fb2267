// Hotkey text in both namings, with display names from a language module
// that the input writes.
//
// The input's first bytes choose the fifteen display names (any bytes, any
// length, some missing) and whether they go into an NE or a PE module; the
// module is written where the suite's settings point (LANG/VARNELO_.DLL
// beside the library) and loaded by the real refresh. The rest of the input
// is a list of calls: HOTKEYTOSTRING of arbitrary records, LOOKUPKEYNAME and
// STRINGTOHOTKEY of arbitrary text, in either naming.
//
// Checked: HOTKEYTOSTRING writes nothing past its 80 bytes and always
// terminates; settings-file text reads back as the record it came from;
// display text reads back too whenever the display names leave no doubt; a
// lookup finds a row that the name equals or abbreviates, and -1 only when
// there is none; STRINGTOHOTKEY gives a record in range and changes nothing
// in the caller's text but spaces into "_".
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "formats/module_writer.h"
#include "fuzz/fuzz_support.h"
#include "hotkeys/hotkey_text.h"
#include "hotkeys/key_name_table.h"
#include "module/module_data.h"
#include "platform/platform.h"
#include "varnelox.h"

namespace varnelox::fuzzing {
namespace {

constexpr uint16_t kFirstId = 100;
constexpr uint16_t kLastId = 114;
constexpr std::size_t kLongestNameTried = 32;
constexpr int kMostCalls = 24;
constexpr std::size_t kLongestTextTried = 96;
// Bytes after HOTKEYTOSTRING's buffer that must stay as they were.
constexpr std::size_t kGuardBytes = 48;
constexpr unsigned char kGuardByte = 0xA5;
constexpr uint16_t kAllModifiers = HKMOD_CTRL | HKMOD_ALT | HKMOD_SHIFT;

std::string g_libraryPath;
platform::Services g_services;

// The library's file lies in the run directory, so that its language
// modules are found beside it.
int16_t LibraryFileName(platform::ModuleHandle hModule, char* lpszBuffer, int16_t nSize) {
    if (hModule != platform::NativeServices().GetOwnInstance())
        return platform::NativeServices().GetModuleFileName(hModule, lpszBuffer, nSize);
    if (g_libraryPath.size() >= static_cast<std::size_t>(nSize)) return 0;
    std::memcpy(lpszBuffer, g_libraryPath.c_str(), g_libraryPath.size() + 1);
    return static_cast<int16_t>(g_libraryPath.size());
}

std::filesystem::path ModulePath() {
    return Run().dir.Path() / "LANG" / "VARNELO_.DLL";
}

void SetUpOnce() {
    static bool bDone = false;
    if (bDone) return;
    bDone = true;
    const std::filesystem::path dir = Run().dir.Path();
    testing::WriteFile(dir / "GORVANE.INI",
                       "[Languages]\r\nCurrent=Fuzz\r\n[Fuzz]\r\nResourceDir=LANG\r\n");
    std::filesystem::create_directories(dir / "LANG");
    g_libraryPath = (dir / "VARNELOX.DLL").string();
    g_services = platform::NativeServices();
    g_services.GetModuleFileName = &LibraryFileName;
    platform::InstallServices(&g_services);
}

// Writes the module of this input's display names, or removes it so that the
// library's own English names serve.
void WriteLanguageModule(FuzzedDataProvider& input) {
    const uint8_t byChoice = input.ConsumeIntegral<uint8_t>();
    std::error_code ignored;
    std::filesystem::remove(ModulePath(), ignored);
    if ((byChoice & 3) == 0) return;
    langmodule::StringMap strings;
    for (uint16_t wId = kFirstId; wId <= kLastId; ++wId) {
        std::string name = input.ConsumeRandomLengthString(kLongestNameTried);
        if (!name.empty()) strings[wId] = std::move(name);
    }
    std::optional<std::vector<uint8_t>> image;
    if ((byChoice & 3) == 2) image = langmodule::BuildPeModule(strings);
    if (!image) image = langmodule::BuildNeModule(strings);
    if (image) testing::WriteFile(ModulePath(), std::string(image->begin(), image->end()));
}

// The names that a lookup in this naming searches: rows up to the first
// empty name.
std::vector<std::string> SearchedRows(int16_t nDisplay) {
    std::vector<std::string> rows;
    for (int16_t i = 0; i < KEYNAME_COUNT; ++i) {
        const char* lpszName = KeyNameByIndex(i, nDisplay);
        if (*lpszName == '\0') break;
        rows.emplace_back(SkipLeadingWhiteSpace(lpszName));
    }
    return rows;
}

// Whether every display name reads back as what it names: none empty, none
// with a separator or white space, no key name repeated by an earlier row,
// no modifier name equal to or abbreviating a key name, and no modifier name
// abbreviating one tried before it.
bool DisplayNamesUnambiguous() {
    const std::vector<std::string> rows = SearchedRows(HKNAMES_DISPLAY);
    if (rows.size() != KEYNAME_COUNT) return false;
    auto clean = [](std::string_view name) {
        if (name.empty()) return false;
        for (char c : name)
            if (c == '+' || IsWhiteSpace(c)) return false;
        return true;
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!clean(rows[i])) return false;
        for (std::size_t j = 0; j < i; ++j)
            if (EqualFoldedWindows1252(rows[i], rows[j])) return false;
    }
    const ModuleData& m = g_ModuleData;
    const std::array<std::string_view, 3> modifiers = {m.szDisplayCtrl, m.szDisplayAlt,
                                                       m.szDisplayShift};
    for (std::size_t i = 0; i < modifiers.size(); ++i) {
        if (!clean(modifiers[i])) return false;
        for (const std::string& row : rows)
            if (StartsWithFolded(row, modifiers[i]) || EqualFoldedWindows1252(row, modifiers[i]))
                return false;
        for (std::size_t j = 0; j < i; ++j)
            if (StartsWithFolded(modifiers[j], modifiers[i])) return false;
    }
    return true;
}

HOTKEY Expected(const HOTKEY& hotkey) {
    if (hotkey.nKeyIndex < 0 || hotkey.nKeyIndex >= KEYNAME_COUNT) return HOTKEY{HKKEY_NONE, 0};
    return HOTKEY{hotkey.nKeyIndex, static_cast<uint16_t>(hotkey.wModifiers & kAllModifiers)};
}

std::string HotkeyText(const HOTKEY& hotkey, int16_t nDisplay) {
    std::array<unsigned char, kHotkeyTextBufferSize + kGuardBytes> buffer;
    buffer.fill(kGuardByte);
    char* lpszBuffer = reinterpret_cast<char*>(buffer.data());
    Require(HOTKEYTOSTRING(&hotkey, nDisplay, lpszBuffer) == lpszBuffer,
            "HOTKEYTOSTRING returns its buffer");
    for (std::size_t i = kHotkeyTextBufferSize; i < buffer.size(); ++i)
        Require(buffer[i] == kGuardByte, "HOTKEYTOSTRING writes past its 80 bytes");
    const std::string_view text =
        TerminatedText(lpszBuffer, kHotkeyTextBufferSize, "HOTKEYTOSTRING text is terminated");
    if (!IsDisplayNaming(nDisplay))
        Require(text.size() < kSettingsHotkeyTextBufferSize, "settings-file text is short", text);
    return std::string(text);
}

HOTKEY ReadBack(const std::string& text, int16_t nDisplay) {
    std::vector<char> writable(text.begin(), text.end());
    writable.push_back('\0');
    return STRINGTOHOTKEY(writable.data(), nDisplay);
}

void CheckHotkeyToString(const HOTKEY& hotkey, int16_t nDisplay, bool bDisplayUnambiguous) {
    const std::string text = HotkeyText(hotkey, nDisplay);
    const bool bDisplay = IsDisplayNaming(nDisplay);
    if (bDisplay && !bDisplayUnambiguous) return;
    // Text that spells the system's reboot keys is never written.
    if (text.empty() && bDisplay) return;
    const HOTKEY read = ReadBack(text, nDisplay);
    const HOTKEY expected = Expected(hotkey);
    Require(read.nKeyIndex == expected.nKeyIndex && read.wModifiers == expected.wModifiers,
            bDisplay ? "display text reads back" : "settings-file text reads back", text);
}

void CheckLookup(const std::string& name, int16_t nDisplay) {
    std::vector<char> writable(name.begin(), name.end());
    writable.push_back('\0');
    const std::size_t n = std::strlen(writable.data());
    const int16_t nFound = LOOKUPKEYNAME(writable.data(), nDisplay);
    const std::string_view after(writable.data(), n);
    for (std::size_t i = 0; i < n; ++i) {
        const char cWas = name[i];
        Require(after[i] == (cWas == ' ' ? '_' : cWas), "lookup changes only spaces", name);
    }
    Require(nFound >= -1 && nFound < KEYNAME_COUNT, "lookup result in range", name);
    const std::vector<std::string> rows = SearchedRows(nDisplay);
    if (nFound == -1) {
        for (const std::string& row : rows)
            Require(!StartsWithFolded(row, after) && !EqualFoldedWindows1252(row, after),
                    "lookup misses a row that it names", after);
        return;
    }
    Require(static_cast<std::size_t>(nFound) < rows.size(), "lookup finds a searched row", after);
    const std::string& found = rows[static_cast<std::size_t>(nFound)];
    Require(StartsWithFolded(found, after) || EqualFoldedWindows1252(found, after),
            "lookup finds a row that the name names or abbreviates", after);
    bool bWholeNameExists = false;
    for (const std::string& row : rows)
        bWholeNameExists = bWholeNameExists || EqualFoldedWindows1252(row, after);
    if (bWholeNameExists) Require(EqualFoldedWindows1252(found, after), "a whole name wins", after);
}

void CheckStringToHotkey(const std::string& text, int16_t nDisplay) {
    std::vector<char> writable(text.begin(), text.end());
    writable.push_back('\0');
    const std::size_t n = std::strlen(writable.data());
    const HOTKEY hotkey = STRINGTOHOTKEY(writable.data(), nDisplay);
    Require(writable[n] == '\0', "text keeps its end");
    for (std::size_t i = 0; i < n; ++i) {
        const char cWas = text[i];
        Require(writable[i] == cWas || (cWas == ' ' && writable[i] == '_'),
                "STRINGTOHOTKEY changes only spaces", text);
    }
    Require(hotkey.nKeyIndex >= HKKEY_NONE && hotkey.nKeyIndex < KEYNAME_COUNT,
            "key index in range", text);
    Require((hotkey.wModifiers & ~kAllModifiers) == 0, "only modifier bits", text);
    if (hotkey.nKeyIndex == HKKEY_NONE)
        Require(hotkey.wModifiers == 0, "no key, no modifiers", text);
}

int16_t ConsumeDisplayFlag(FuzzedDataProvider& input) {
    return input.ConsumeBool() ? HKNAMES_SETTINGS : input.ConsumeIntegral<int16_t>();
}

HOTKEY ConsumeHotkey(FuzzedDataProvider& input) {
    // Mostly rows of the table, sometimes anything.
    const int16_t nKey = input.ConsumeBool() ? input.ConsumeIntegralInRange<int16_t>(-1, 73)
                                             : input.ConsumeIntegral<int16_t>();
    return HOTKEY{nKey, input.ConsumeIntegral<uint16_t>()};
}

}  // namespace
}  // namespace varnelox::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace varnelox;
    using namespace varnelox::fuzzing;
    SetUpOnce();
    FuzzedDataProvider input(data, size);
    WriteLanguageModule(input);
    // The setting did not change, so make the next refresh load the names.
    g_ModuleData.LoadedResourceDir[0] = '\0';
    g_ModuleData.DisplayNamesLoaded = 0;
    HotkeyText(HOTKEY{HKKEY_NONE, 0}, HKNAMES_DISPLAY);
    const bool bDisplayUnambiguous = DisplayNamesUnambiguous();

    for (int i = 0; i < kMostCalls && input.remaining_bytes() > 0; ++i) {
        switch (input.ConsumeIntegralInRange<int>(0, 2)) {
            case 0: {
                const HOTKEY hotkey = ConsumeHotkey(input);
                CheckHotkeyToString(hotkey, ConsumeDisplayFlag(input), bDisplayUnambiguous);
                break;
            }
            case 1: {
                const int16_t nDisplay = ConsumeDisplayFlag(input);
                CheckLookup(input.ConsumeRandomLengthString(kLongestTextTried), nDisplay);
                break;
            }
            default: {
                const int16_t nDisplay = ConsumeDisplayFlag(input);
                CheckStringToHotkey(input.ConsumeRandomLengthString(kLongestTextTried), nDisplay);
                break;
            }
        }
    }
    return 0;
}
