// varnelox get, export, import and diff: one value for scripts, and the whole
// configuration (both sets and the language setting) as one document.
//
// The text document is a settings file of its own, read with the library's
// settings-file parser: a [panzoom] section with the six roles, a
// [modeswitch] section with one HOTKEY=W1xH1,W2xH2,MODE line per entry and a
// [language] section with Current and ResourceDir. The JSON document is what
// "export --json" prints. A section (or member) that a document leaves out
// leaves that part of the configuration alone on import; one that is there
// replaces it whole.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "formats/byte_view.h"
#include "formats/ini_document.h"
#include "hotkey_sets/assignable_value.h"
#include "tools/varnelox/commands.h"
#include "tools/varnelox/encoding.h"
#include "tools/varnelox/forms.h"
#include "tools/varnelox/json_documents.h"
#include "tools/varnelox/library_access.h"
#include "tools/varnelox/messages.h"
#include "tools/varnelox/set_change.h"
#include "tools/varnelox/settings.h"
#include "tools/varnelox/text_helpers.h"
#include "tools/varnelox/typed_hotkey.h"

namespace varnelox::cli {

namespace {

// These three names serve as section names in the text document and as member names in the JSON
// one. RunDiff and PartLines also compare them by address, so code that picks a part has to pass
// these very arrays and not another string with the same text.
constexpr char kPanZoomPart[] = "panzoom";
constexpr char kModeSwitchPart[] = "modeswitch";
constexpr char kLanguagePart[] = "language";
// The largest document read: as large as a settings file may be.
constexpr std::size_t kDocumentLimit = 16 * 1024 * 1024;

// ---- get ------------------------------------------------------------------

struct GetOptions {
    std::string name;
    // Kept as text because the message for a hotkey without this form prints the name as given;
    // RunGet turns it into a HotkeyForm.
    std::string form = "settings";
    bool bJson = false;
};

// Finds the role or entry, reads the set it belongs to, prints the value or the JSON document, and
// then works out the exit code. The exit code comes last, so with --json the document is printed
// even for a value that is not stored.
int RunGet(const GetOptions& options) {
    const HotkeyForm form = HotkeyFormByName(options.form).value_or(HotkeyForm::kSettings);
    const auto role = RoleIndex(options.name);
    std::optional<std::size_t> entry;
    // A single digit picks an entry, counted from 1 for the user and from 0 in the set: "3" gives
    // '3' - '1' = 2. The role lookup comes first, so a digit is tried only when the name is no
    // role.
    if (!role && options.name.size() == 1 && options.name[0] >= '1' &&
        options.name[0] <= '0' + SELDRINHOTKEYSET_COUNT)
        entry = static_cast<std::size_t>(options.name[0] - '1');
    if (!role && !entry)
        return UsageError(Quoted(EchoText(options.name)) + " is neither a pan-and-zoom role (" +
                          RoleList() + ") nor a mode-switch entry (1 to 4)");
    // One of these two is filled, depending on what the name matched; the JSON document prints
    // null for the other.
    std::optional<PanZoomState> panZoom;
    std::optional<ModeSwitchState> modeSwitch;
    // bStored says that the settings hold something for this name, bReads that the stored text is
    // understood. They are kept apart because a stored text that names no key gets a warning,
    // while a value that is not stored gives the failure exit code.
    bool bStored = false;
    bool bReads = false;
    std::string text;
    HOTKEY hotkey{HKKEY_NONE, 0};
    std::string storedText;
    if (role) {
        panZoom = ReadPanZoomState();
        bStored = panZoom->stored[*role].has_value();
        hotkey = panZoom->set.ahk[*role];
        // An empty stored value reads as a role deliberately left without a hotkey, so it counts
        // as understood. Other stored text that still yields HKKEY_NONE does not.
        bReads =
            hotkey.nKeyIndex != HKKEY_NONE || (bStored && Trimmed(*panZoom->stored[*role]).empty());
        text = HotkeyFormText(hotkey, form);
        storedText = panZoom->stored[*role].value_or("");
    } else {
        modeSwitch = ReadModeSwitchState();
        bStored = modeSwitch->anLine[*entry] != 0;
        const SELDRINHOTKEY& read = modeSwitch->set.aEntries[*entry];
        hotkey = read.hk;
        bReads = read.hk.nKeyIndex != HKKEY_NONE;
        const std::string inForm = HotkeyFormText(read.hk, form);
        // Both halves are needed. When the key has no text in this form, text stays empty, so that
        // the check for a missing form below catches it; otherwise a line starting with "=" would
        // be printed.
        if (bReads && !inForm.empty()) text = inForm + "=" + ModeSwitchValue(read);
        storedText = modeSwitch->storedKey[*entry];
    }
    if (options.bJson) {
        JsonWriter json;
        BeginDocument(json, "get");
        // A role is given by its settings-file name and not by the spelling typed on the command
        // line; an entry keeps its digit.
        json.Key("name").String(role ? PanZoomKeyNames[*role] : options.name);
        json.Key("stored").Bool(bStored);
        json.Key("panzoom");
        if (panZoom)
            WritePanZoomEntry(json, *panZoom, *role);
        else
            json.Null();
        json.Key("modeswitch");
        if (modeSwitch)
            WriteModeSwitchEntry(json, *modeSwitch, *entry);
        else
            json.Null();
        json.EndObject();
        PrintUtf8(json.Text());
    }
    // A hotkey without this form (a key without an X keysym, the system's
    // Ctrl+Alt+Delete as a field) prints no empty line that would read as
    // "stored, but no hotkey".
    const bool bNoForm = hotkey.nKeyIndex != HKKEY_NONE && text.empty();
    if (!options.bJson && bStored && !bNoForm) Print(text + "\n");
    // No message is printed here: a script learns from the exit code alone that nothing is stored.
    if (!bStored) return kExitFailed;
    // Stored text that names no key is only warned about and still ends with kExitDone, because
    // the value is stored. A key that reads but cannot be written in the wanted form is a failure,
    // since the caller did not get what it asked for.
    if (!bReads)
        Warn("the stored " + Quoted(storedText) + " names no key: the suite reads no hotkey");
    else if (bNoForm)
        return Fail("the stored " + Quoted(HotkeyText(LinkedLibrary(), hotkey, HKNAMES_SETTINGS)) +
                    " has no " + options.form + " form" +
                    (IsDesktopForm(form) ? ": its key has no X keysym" : ""));
    return kExitDone;
}

// ---- The configuration as a document ----------------------------------------

struct ModeSwitchLine {
    std::string key;    // the hotkey, in settings-file names
    std::string value;  // W1xH1,W2xH2,MODE
};

// What a document holds, or what is stored, in the form a write gives.
struct Configuration {
    // An empty optional means that the document does not have this part, which import leaves
    // alone; a filled one replaces the part whole. An empty modeSwitch vector is therefore not the
    // same as none: it clears the entries.
    std::optional<std::array<std::string, HOTKEYSET_COUNT>> panZoom;
    std::optional<std::vector<ModeSwitchLine>> modeSwitch;
    // Optional at two levels: the outer one says whether there is a language section, the two
    // inside LanguageChange whether each value is given. A section with neither value is still a
    // part that is present.
    std::optional<LanguageChange> language;
};

// Both sets in the form a write gives (the entries with a key), and a language setting.
Configuration ConfigurationOf(const HOTKEYSET& panZoom, const SELDRINHOTKEYSET& modeSwitch,
                              const LanguageChange& language) {
    const Exports& lib = LinkedLibrary();
    Configuration configuration;
    configuration.panZoom.emplace();
    for (std::size_t i = 0; i < HOTKEYSET_COUNT; ++i)
        (*configuration.panZoom)[i] = HotkeyText(lib, panZoom.ahk[i], HKNAMES_SETTINGS);
    configuration.modeSwitch.emplace();
    // Entries without a key are dropped and the rest move up, as a line has no entry number. With
    // entries 1 and 3 set, two lines come out, and Check puts them into entries 1 and 2 on import.
    for (const SELDRINHOTKEY& entry : modeSwitch.aEntries)
        if (entry.hk.nKeyIndex != HKKEY_NONE)
            configuration.modeSwitch->push_back(
                {HotkeyText(lib, entry.hk, HKNAMES_SETTINGS), ModeSwitchValue(entry)});
    configuration.language = language;
    return configuration;
}

// The language setting as stored: each value, or nullopt where none is.
LanguageChange StoredLanguage() {
    const LanguageSetting setting = ReadLanguageSetting();
    return {
        setting.bLanguageSet ? std::optional<std::string>(setting.language) : std::nullopt,
        setting.bResourceDirSet ? std::optional<std::string>(setting.resourceDir) : std::nullopt};
}

// Reads through the library's own read functions, so the result is what the suite sees and not the
// raw text of the file. The text export and diff both start from here.
Configuration StoredConfiguration() {
    HOTKEYSET panZoom{};
    READHOTKEYSET(&panZoom);
    SELDRINHOTKEYSET modeSwitch{};
    EMPTYSELDRINHOTKEYSET(&modeSwitch);
    READSELDRINHOTKEYSET(&modeSwitch);
    return ConfigurationOf(panZoom, modeSwitch, StoredLanguage());
}

// The language part is present but holds no values, so a diff against the defaults shows a stored
// language value as an added line.
Configuration DefaultConfiguration() {
    HOTKEYSET panZoom{};
    DEFAULTHOTKEYSET(&panZoom);
    SELDRINHOTKEYSET modeSwitch{};
    DEFAULTSELDRINHOTKEYSET(&modeSwitch);
    return ConfigurationOf(panZoom, modeSwitch, LanguageChange{});
}

// The text document, in UTF-8.
std::string DocumentText(const Configuration& configuration) {
    // The document opens with a comment line, so its first character is ";" and not "{", which is
    // how ReadDocument tells the text form from JSON.
    std::string out = "; varnelox export: the suite's hotkeys and language setting\n";
    if (configuration.panZoom) {
        out += "[" + std::string(kPanZoomPart) + "]\n";
        for (std::size_t i = 0; i < HOTKEYSET_COUNT; ++i)
            out += std::string(PanZoomKeyNames[i]) + "=" + (*configuration.panZoom)[i] + "\n";
    }
    if (configuration.modeSwitch) {
        out += "[" + std::string(kModeSwitchPart) + "]\n";
        for (const ModeSwitchLine& line : *configuration.modeSwitch)
            out += line.key + "=" + line.value + "\n";
    }
    if (configuration.language) {
        out += "[" + std::string(kLanguagePart) + "]\n";
        // A value that is not stored gets no line, while the section header is written regardless.
        // That way import can tell "no language set" from "leave the language alone".
        if (configuration.language->language)
            out +=
                std::string(kCurrentLanguageKey) + "=" + *configuration.language->language + "\n";
        if (configuration.language->resourceDir)
            out += std::string(kResourceDirKey) + "=" + *configuration.language->resourceDir + "\n";
    }
    // The text is built in Windows-1252, as the settings hold it, and converted once here.
    // DocumentString does the reverse for each value on import.
    return Utf8FromWindows1252(out);
}

// The text form goes through StoredConfiguration and gives no warnings. The JSON form reads the
// fuller states, which also record the lines where the suite reads something other than what is
// written, and warns about those after the document.
int RunExport(bool bJson) {
    if (!bJson) {
        PrintUtf8(DocumentText(StoredConfiguration()));
        return kExitDone;
    }
    const PanZoomState panZoom = ReadPanZoomState();
    const ModeSwitchState modeSwitch = ReadModeSwitchState();
    const LanguageSetting language = ReadLanguageSetting();
    JsonWriter json;
    BeginDocument(json, "export");
    json.Key("panzoom");
    WritePanZoomSet(json, panZoom);
    json.Key("modeswitch");
    WriteModeSwitchSet(json, modeSwitch);
    json.Key("language");
    WriteLanguage(json, language, ChooseResourceModule(LinkedLibraryFile(), language.resourceDir),
                  LinkedLibraryFile());
    json.EndObject();
    PrintUtf8(json.Text());
    for (const LineLoss& loss : panZoom.losses)
        Warn(PathText(panZoom.path) + ":" + std::to_string(loss.nLine) +
             ": exported as the suite reads it: " + loss.What());
    for (const LineLoss& loss : modeSwitch.losses)
        Warn(PathText(modeSwitch.path) + ":" + std::to_string(loss.nLine) +
             ": exported as the suite reads it: " + loss.What());
    return kExitDone;
}

// ---- Reading a document -------------------------------------------------------

// Text of a document in Windows-1252: UTF-8 when it reads as UTF-8, else
// taken as Windows-1252 already.
std::optional<std::string> DocumentString(const std::string& text, std::vector<std::string>& errors,
                                          const std::string& where) {
    // The order of the two tests matters. The bytes C3 A9 are UTF-8 for an e with an acute accent
    // and become E9; a lone E9 is not UTF-8 and is returned as it stands; CE A9, a Greek capital
    // omega, is valid UTF-8 without a place in Windows-1252 and is reported.
    if (const auto converted = Utf8AsWindows1252(text)) return converted;
    if (!IsUtf8(text)) return text;
    errors.push_back(where + ": " + Quoted(EchoText(text)) +
                     " holds a character that Windows-1252 cannot hold");
    return std::nullopt;
}

std::optional<Configuration> ParseTextDocument(const std::string& bytes,
                                               std::vector<std::string>& errors) {
    // Problems are added to errors and parsing goes on, so the user sees them together. A
    // Configuration comes back even then, and the caller must look at errors before using it.
    const auto document = profile::IniDocument::Parse(bytes);
    Configuration configuration;
    for (const std::string_view section : document.SectionNames()) {
        if (EqualFolded(section, kPanZoomPart)) {
            configuration.panZoom.emplace();
            for (std::size_t i = 0; i < HOTKEYSET_COUNT; ++i) {
                const auto value = document.FindValue(kPanZoomPart, PanZoomKeyNames[i]);
                // All six roles are required because the section replaces the whole set: a role
                // left out by mistake would otherwise lose its hotkey. To clear a role, a document
                // gives it an empty value.
                if (!value) {
                    errors.push_back("[panzoom] has no " + std::string(PanZoomKeyNames[i]));
                    continue;
                }
                if (auto text = DocumentString(std::string(*value), errors, PanZoomKeyNames[i]))
                    (*configuration.panZoom)[i] = *text;
            }
        } else if (EqualFolded(section, kModeSwitchPart)) {
            configuration.modeSwitch.emplace();
            for (const auto& line : document.SectionLines(kModeSwitchPart)) {
                // Lines that are not KEY=VALUE are skipped here without an error.
                if (!line.bKey) continue;
                const std::string where = "[modeswitch] line " + std::to_string(line.nNumber);
                auto key = DocumentString(std::string(line.name), errors, where);
                auto value = DocumentString(std::string(line.value), errors, where);
                if (key && value) configuration.modeSwitch->push_back({*key, *value});
            }
        } else if (EqualFolded(section, kLanguagePart)) {
            configuration.language.emplace();
            if (const auto value = document.FindValue(kLanguagePart, kCurrentLanguageKey))
                configuration.language->language =
                    DocumentString(std::string(*value), errors, kCurrentLanguageKey);
            if (const auto value = document.FindValue(kLanguagePart, kResourceDirKey))
                configuration.language->resourceDir =
                    DocumentString(std::string(*value), errors, kResourceDirKey);
        } else {
            // An unknown section is an error and not ignored, so a misspelled header cannot make
            // import quietly skip the part that the user meant to store.
            errors.push_back("[" + std::string(section) +
                             "] is none of [panzoom], [modeswitch] and [language]");
        }
    }
    return configuration;
}

std::optional<std::string> JsonText(const nlohmann::json& value, const std::string& where,
                                    std::vector<std::string>& errors) {
    // A missing member arrives here as a JSON null, through the defaults that the callers pass to
    // value(), and is reported as not being a string.
    if (!value.is_string()) {
        errors.push_back(where + " is not a string");
        return std::nullopt;
    }
    // There is no fallback to Windows-1252 bytes as in DocumentString, because JSON text is UTF-8.
    const auto text = Utf8AsWindows1252(value.get<std::string>());
    if (!text) errors.push_back(where + " holds a character that Windows-1252 cannot hold");
    return text;
}

std::optional<Configuration> ParseJsonDocument(const std::string& bytes,
                                               std::vector<std::string>& errors) {
    // The last argument turns exceptions off: malformed input gives a discarded value, which the
    // next line tests, so bad JSON ends as an ordinary error message.
    const nlohmann::json document = nlohmann::json::parse(bytes, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        errors.push_back("not a JSON object");
        return std::nullopt;
    }
    Configuration configuration;
    // A null member counts as one that is left out, so this part of the configuration stays as it
    // is.
    if (const auto it = document.find(kPanZoomPart); it != document.end() && !it->is_null()) {
        configuration.panZoom.emplace();
        std::array<bool, HOTKEYSET_COUNT> seen{};
        for (const auto& entry : it->value("entries", nlohmann::json::array())) {
            const auto role = RoleIndex(entry.value("role", ""));
            if (!role) {
                errors.push_back("panzoom: an entry without a known role");
                continue;
            }
            // Marked before the hotkey is read, so a role with a bad hotkey gives one error and is
            // not also listed as missing. If a role appears twice, the later entry wins.
            seen[*role] = true;
            const std::string where = "panzoom " + std::string(PanZoomKeyNames[*role]);
            // Only the settings spelling of the hotkey is read; editing another member of the
            // entry in an exported document does not change what is imported.
            if (auto text = JsonText(entry.value("hotkey", nlohmann::json::object())
                                         .value("settings", nlohmann::json()),
                                     where, errors))
                (*configuration.panZoom)[*role] = *text;
        }
        for (std::size_t i = 0; i < HOTKEYSET_COUNT; ++i)
            if (!seen[i]) errors.push_back("panzoom has no " + std::string(PanZoomKeyNames[i]));
    }
    if (const auto it = document.find(kModeSwitchPart); it != document.end() && !it->is_null()) {
        configuration.modeSwitch.emplace();
        for (const auto& entry : it->value("entries", nlohmann::json::array())) {
            const auto& sizes = entry.value("sizes", nlohmann::json());
            // Skipped entries leave no gap: the ones that follow move up, as in the text form.
            if (sizes.is_null()) continue;  // an entry without a key
            const std::string where =
                "modeswitch entry " + entry.value("entry", nlohmann::json()).dump();
            auto key = JsonText(
                entry.value("hotkey", nlohmann::json::object()).value("settings", nlohmann::json()),
                where, errors);
            auto value = JsonText(sizes.value("value", nlohmann::json()), where, errors);
            if (key && value) configuration.modeSwitch->push_back({*key, *value});
        }
    }
    if (const auto it = document.find(kLanguagePart); it != document.end() && !it->is_null()) {
        configuration.language.emplace();
        // The flag decides, not the value beside it. If current_set is false or missing, "current"
        // is ignored and the language counts as not set. The resource directory works the same
        // way.
        if (it->value("current_set", false))
            configuration.language->language =
                JsonText(it->value("current", nlohmann::json()), "language current", errors);
        if (it->value("resource_dir_set", false))
            configuration.language->resourceDir = JsonText(
                it->value("resource_dir", nlohmann::json()), "language resource_dir", errors);
    }
    return configuration;
}

std::optional<std::string> ReadDocumentBytes(const std::string& file) {
    std::string bytes;
    std::istream* in = &std::cin;
    std::ifstream stream;
    if (file != "-") {
        // Binary mode keeps the bytes as they are in the file, without any translation of line
        // ends.
        stream.open(file, std::ios::binary);
        if (!stream) {
            Fail("cannot read " + PathText(file) + ": " + std::strerror(errno));
            return std::nullopt;
        }
        in = &stream;
    }
    char buffer[65536];
    // The last read usually comes up short and fails, yet has filled part of the buffer, hence the
    // test of gcount. A file of 70000 bytes gives 65536, then 4464 with the stream failed, then 0,
    // which ends the loop.
    while (in->read(buffer, sizeof buffer) || in->gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(in->gcount()));
        // Tested after each block, so an endless standard input is cut off with at most one buffer
        // read beyond the limit. A document of exactly the limit is accepted.
        if (bytes.size() > kDocumentLimit) {
            Fail(PathText(file) + " is larger than a settings document may be");
            return std::nullopt;
        }
    }
    return bytes;
}

// The document's hotkeys and sizes, read as the library reads them; every
// problem is gathered before anything is written.
struct CheckedConfiguration {
    std::optional<HOTKEYSET> panZoom;
    std::optional<SELDRINHOTKEYSET> modeSwitch;
    std::optional<LanguageChange> language;
};

std::optional<HOTKEY> StoredHotkey(const std::string& text, const std::string& where,
                                   bool bEmptyAllowed, std::vector<std::string>& errors) {
    // Empty text gives an engaged HKKEY_NONE, not nullopt. For a role that means "no hotkey" and
    // is fine; for a mode-switch entry, whose line needs a key, it also adds an error.
    if (Trimmed(text).empty()) {
        if (!bEmptyAllowed) errors.push_back(where + ": no hotkey");
        return HOTKEY{HKKEY_NONE, 0};
    }
    const HotkeyJudgement judgement = JudgeHotkeyText(LinkedLibrary(), text, HKNAMES_SETTINGS);
    // Text that yields a key but with problems is refused too, so import does not store a hotkey
    // that differs from what the document says. The generic message covers a text that names no
    // key and has no problem listed.
    if (judgement.hotkey.nKeyIndex == HKKEY_NONE || !judgement.Clean()) {
        std::vector<Problem> problems = judgement.Problems();
        if (problems.empty()) problems.push_back({code::kNoKey, "it names no key"});
        errors.push_back(where + ": " + Quoted(text) + ": " + ProblemText(problems));
        return std::nullopt;
    }
    return judgement.hotkey;
}

// Returns a value only if errors is empty at the end, so callers pass in an empty vector; an error
// already in it would fail a good configuration.
std::optional<CheckedConfiguration> Check(const Configuration& configuration,
                                          std::vector<std::string>& errors) {
    CheckedConfiguration checked;
    if (configuration.panZoom) {
        checked.panZoom.emplace();
        for (std::size_t i = 0; i < HOTKEYSET_COUNT; ++i)
            if (const auto hotkey =
                    StoredHotkey((*configuration.panZoom)[i], PanZoomKeyNames[i], true, errors))
                checked.panZoom->ahk[i] = *hotkey;
    }
    if (configuration.modeSwitch) {
        checked.modeSwitch.emplace();
        EMPTYSELDRINHOTKEYSET(&*checked.modeSwitch);
        if (configuration.modeSwitch->size() > SELDRINHOTKEYSET_COUNT)
            errors.push_back("more than " + std::to_string(SELDRINHOTKEYSET_COUNT) +
                             " mode-switch entries");
        // With too many entries the ones that fit are still checked, so their problems show up in
        // the same message as the count.
        for (std::size_t i = 0; i < configuration.modeSwitch->size() && i < SELDRINHOTKEYSET_COUNT;
             ++i) {
            const ModeSwitchLine& line = (*configuration.modeSwitch)[i];
            const std::string where = "mode-switch entry " + std::to_string(i + 1);
            // The key is judged before the sizes and its result tested after them, so a line with
            // both wrong reports both.
            const auto hotkey = StoredHotkey(line.key, where, false, errors);
            if (!AssignableValueReadsWhole(line.value.c_str())) {
                errors.push_back(where + ": the sizes " + Quoted(line.value) +
                                 " do not read as they stand");
                continue;
            }
            if (!hotkey) continue;
            // The parser is given a copy, so the line's own text stays as it was read.
            std::string value = line.value;
            const ASSIGNABLEVALUES values = ParseAssignableValue(value.data());
            SELDRINHOTKEY& entry = checked.modeSwitch->aEntries[i];
            // Filled by position, so this must follow the field order of SELDRINHOTKEY: the mode
            // stands after the first size here, while in the document it comes last.
            entry = {*hotkey,        values.lWidth1,  values.lHeight1, values.lMode,
                     values.lWidth2, values.lHeight2, values.lModeCopy};
            // Looks back at earlier entries only, so each pair is compared once. If entries 1 and
            // 3 share a key, the error appears at i = 2, j = 0 as "mode-switch entry 3: the same
            // hotkey as entry 1".
            for (std::size_t j = 0; j < i; ++j)
                if (HOTKEYSEQUAL(&checked.modeSwitch->aEntries[j].hk, hotkey.operator->()) != 0)
                    errors.push_back(where + ": the same hotkey as entry " + std::to_string(j + 1));
        }
    }
    // The language values pass through as read; the checks here concern hotkeys and sizes.
    checked.language = configuration.language;
    if (!errors.empty()) return std::nullopt;
    return checked;
}

std::optional<Configuration> ReadDocument(const std::string& file) {
    const auto bytes = ReadDocumentBytes(file);
    if (!bytes) return std::nullopt;
    std::vector<std::string> errors;
    // The first character that is not blank picks the parser: "{" means JSON, anything else the
    // text form. An empty document is tested for first, as front() needs at least one character,
    // and goes to the text parser.
    const std::string_view text = Trimmed(*bytes);
    std::optional<Configuration> configuration = !text.empty() && text.front() == '{'
                                                     ? ParseJsonDocument(*bytes, errors)
                                                     : ParseTextDocument(*bytes, errors);
    // The message is printed here, so callers that get nullopt just return the failure code.
    if (!errors.empty()) {
        Fail("nothing written: " + PathText(file) + " does not read as a configuration:\n  " +
             JoinList(errors, "\n  "));
        return std::nullopt;
    }
    return configuration;
}

struct ImportOptions {
    std::string file;
    WriteOptions write;
};

// Reading and checking both finish before ChangeSets is called, so a document with any error in it
// changes nothing.
int RunImport(const ImportOptions& options) {
    const auto configuration = ReadDocument(options.file);
    if (!configuration) return kExitFailed;
    std::vector<std::string> errors;
    const auto checked = Check(*configuration, errors);
    if (!checked)
        return Fail("nothing written: " + PathText(options.file) +
                    " holds what the suite cannot store:\n  " + JoinList(errors, "\n  "));
    // A document without any of the parts would otherwise pass as a successful import that did
    // nothing.
    if (!checked->panZoom && !checked->modeSwitch && !checked->language)
        return Fail("nothing written: " + PathText(options.file) +
                    " holds none of [panzoom], [modeswitch] and [language]");
    return ChangeSets(
        [&](SetsChange& change) -> std::optional<int> {
            if (checked->panZoom) {
                change.panZoomSet = *checked->panZoom;
                change.bWritePanZoom = true;
                // All six roles are named as asked for, including those that the document leaves
                // empty, because the section replaces the set whole. The four entries below are
                // listed for the same reason.
                change.askedRoles = {0, 1, 2, 3, 4, 5};
                change.done.push_back("imported the pan-and-zoom hotkeys (" +
                                      PathText(change.panZoom.path) + ")");
            }
            if (checked->modeSwitch) {
                change.modeSwitchSet = *checked->modeSwitch;
                change.bWriteModeSwitch = true;
                change.askedEntries = {0, 1, 2, 3};
                change.done.push_back("imported the mode-switch hotkeys (" +
                                      PathText(change.modeSwitch.path) + ")");
            }
            const LanguageChange stored = StoredLanguage();
            // The setting is passed on only if a value differs from the stored one, so importing
            // the same document again does not report a language change. The comparison is between
            // optionals: a value that is not set differs from one set to empty text.
            if (checked->language && (checked->language->language != stored.language ||
                                      checked->language->resourceDir != stored.resourceDir)) {
                change.language = checked->language;
                change.done.push_back("imported the language setting (" +
                                      PathText(SettingsFilePath(kSuiteIniName)) + ")");
            }
            return std::nullopt;
        },
        options.write, checked->language.has_value());
}

// ---- diff ---------------------------------------------------------------------

// The lines of one part of the document, "KEY=VALUE".
std::vector<std::string> PartLines(const Configuration& configuration, const char* lpszPart) {
    std::vector<std::string> lines;
    // Compares pointers, not text, so lpszPart has to be one of the three part constants; an equal
    // string from elsewhere would match nothing and give no lines.
    if (lpszPart == kPanZoomPart && configuration.panZoom)
        for (std::size_t i = 0; i < HOTKEYSET_COUNT; ++i)
            lines.push_back(std::string(PanZoomKeyNames[i]) + "=" + (*configuration.panZoom)[i]);
    if (lpszPart == kModeSwitchPart && configuration.modeSwitch)
        for (const ModeSwitchLine& line : *configuration.modeSwitch)
            lines.push_back(line.key + "=" + line.value);
    if (lpszPart == kLanguagePart && configuration.language) {
        if (configuration.language->language)
            lines.push_back(std::string(kCurrentLanguageKey) + "=" +
                            *configuration.language->language);
        if (configuration.language->resourceDir)
            lines.push_back(std::string(kResourceDirKey) + "=" +
                            *configuration.language->resourceDir);
    }
    return lines;
}

// A document's lines in the form a write gives them, so that spelling and
// letter case do not count as differences.
Configuration Normalized(const Configuration& configuration) {
    std::vector<std::string> errors;
    const auto checked = Check(configuration, errors);
    // A document that reads but does not pass the check is compared as it is written, and the
    // gathered errors are dropped: diff only shows differences and stores nothing.
    if (!checked) return configuration;
    SELDRINHOTKEYSET noEntries{};
    EMPTYSELDRINHOTKEYSET(&noEntries);
    const Configuration normal =
        ConfigurationOf(checked->panZoom.value_or(HOTKEYSET{}),
                        checked->modeSwitch.value_or(noEntries), LanguageChange{});
    Configuration result = configuration;
    // ConfigurationOf fills all the parts, so only those that the document has are copied back.
    // Without these tests a missing part would look like an empty one, and diff would list the
    // whole stored set as added.
    if (configuration.panZoom) result.panZoom = normal.panZoom;
    if (configuration.modeSwitch) result.modeSwitch = normal.modeSwitch;
    return result;
}

// The exit code is kExitDone when nothing differs and kExitFailed when something does; a FILE that
// cannot be read also gives kExitFailed.
int RunDiff(const std::string& file) {
    std::optional<Configuration> other;
    std::string otherName = "defaults";
    if (file.empty()) {
        other = DefaultConfiguration();
    } else {
        other = ReadDocument(file);
        if (!other) return kExitFailed;
        otherName = PathText(file);
        // The defaults need no such step, as DefaultConfiguration already builds them in the form
        // a write gives.
        other = Normalized(*other);
    }
    const Configuration stored = StoredConfiguration();
    std::string out;
    for (const char* lpszPart : {kPanZoomPart, kModeSwitchPart, kLanguagePart}) {
        const bool bInOther = lpszPart == kPanZoomPart      ? other->panZoom.has_value()
                              : lpszPart == kModeSwitchPart ? other->modeSwitch.has_value()
                                                            : other->language.has_value();
        // A part that the document lacks is left out, in line with import, which would not touch
        // it.
        if (!bInOther) continue;
        const std::vector<std::string> theirs = PartLines(*other, lpszPart);
        const std::vector<std::string> ours = PartLines(stored, lpszPart);
        std::string part;
        // Lines are looked up anywhere in the other list, so order does not count. A changed value
        // shows as two lines: KEY=A in the document and KEY=B stored give "-KEY=A" and "+KEY=B".
        for (const std::string& line : theirs)
            if (std::find(ours.begin(), ours.end(), line) == ours.end()) part += "-" + line + "\n";
        for (const std::string& line : ours)
            if (std::find(theirs.begin(), theirs.end(), line) == theirs.end())
                part += "+" + line + "\n";
        if (!part.empty()) out += "[" + std::string(lpszPart) + "]\n" + part;
    }
    if (out.empty()) return kExitDone;
    Print("--- " + otherName + "\n+++ stored\n" + out);
    return kExitFailed;
}

}  // namespace

// The options live in shared pointers because CLI11 fills them and runs the callbacks during
// parsing, after this function has returned; the callbacks hold them by value to keep them alive.
// nExitCode is held by reference and must outlive the parsing.
void AddConfigurationCommands(CLI::App& app, int& nExitCode) {
    auto get = std::make_shared<GetOptions>();
    CLI::App* getCommand = app.add_subcommand(
        "get",
        "Print one stored value: a pan-and-zoom role's hotkey, or a mode-switch entry "
        "(HOTKEY=SIZES); exit code 1 when it is not stored");
    getCommand
        ->add_option("ROLE|ENTRY", get->name, "A role (" + RoleList() + ") or an entry, 1 to 4")
        ->required();
    AddFormOption(getCommand, get->form, "Print the hotkey in this form (default: settings)");
    AddJsonFlag(getCommand, get->bJson, "Print one JSON object (text as UTF-8)");
    getCommand->callback([get, &nExitCode] { nExitCode = RunGet(*get); });

    auto bJson = std::make_shared<bool>(false);
    CLI::App* exportCommand = app.add_subcommand(
        "export",
        "Print the whole configuration, both sets and the language setting, as one document "
        "that \"import\" reads back");
    AddJsonFlag(exportCommand, *bJson, "Print one JSON object (text as UTF-8)");
    exportCommand->callback([bJson, &nExitCode] { nExitCode = RunExport(*bJson); });

    auto import = std::make_shared<ImportOptions>();
    CLI::App* importCommand = app.add_subcommand(
        "import",
        "Store a document that \"export\" printed: everything is checked first, then each "
        "file is written as one replacement under its lock, or nothing is written");
    importCommand->add_option("FILE", import->file, "The document, or - for standard input")
        ->required();
    AddWriteFlags(importCommand, import->write, true);
    importCommand->callback([import, &nExitCode] { nExitCode = RunImport(*import); });

    // FILE is not marked as required here, and the empty string left when it is omitted tells
    // RunDiff to compare with the defaults.
    auto diffFile = std::make_shared<std::string>();
    CLI::App* diffCommand = app.add_subcommand(
        "diff",
        "Show how the stored configuration differs from the defaults, or from an exported "
        "FILE; exit code 1 when it does");
    diffCommand->add_option("FILE", *diffFile, "A document that \"export\" printed");
    diffCommand->callback([diffFile, &nExitCode] { nExitCode = RunDiff(*diffFile); });
}

}  // namespace varnelox::cli
