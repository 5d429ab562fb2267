/*
 * Writes hotkeys, sets, conflicts and language settings as JSON by appending to a JsonWriter that
 * the caller passes in. The set writers build on the entry writers, and those on WriteHotkey and
 * WriteSizes, so a hotkey has the same members wherever it appears. The writer emits in call
 * order, so a function that writes a bare value must directly follow the Key call it belongs to.
 * BeginDocument leaves its object open for the caller to fill and end. A missing value is written
 * as null under its key, so a reader can rely on the key being there.
 */
#include "tools/varnelox/json_documents.h"

#include <CLI/CLI.hpp>

#include "tools/varnelox/encoding.h"
#include "tools/varnelox/forms.h"
#include "tools/varnelox/library_access.h"

namespace varnelox::cli {

namespace {

// Null keeps a missing number apart from a real 0, such as the mask of a key pressed without
// modifiers.
void WriteOptionalNumber(JsonWriter& json, std::optional<long long> nValue) {
    if (nValue)
        json.Number(*nValue);
    else
        json.Null();
}

// Writes its own key as well as the array, so it has to be called inside an open object, unlike
// WriteProblems, which writes only the value.
void WriteUnreadLines(JsonWriter& json, const std::vector<LineLoss>& losses) {
    json.Key("unread_lines").BeginArray();
    for (const LineLoss& loss : losses) {
        json.BeginObject().Key("line").Number(static_cast<long long>(loss.nLine));
        json.Key("text").String(loss.text);
        json.Key("problems");
        WriteProblems(json, loss.reasons);
        json.Key("fate").String(loss.fate);
        json.Key("message").String(loss.What());
        json.EndObject();
    }
    json.EndArray();
}

// Entries count from 0 in memory and from 1 in the output: nEntry 0 is written as entry 1. An
// nLine of 0 means that the entry has no line, and then both the line and the stored key are null,
// whatever storedKey holds.
void WriteModeSwitchEntryWith(JsonWriter& json, const SELDRINHOTKEY& entry, std::size_t nEntry,
                              std::size_t nLine, const std::string& storedKey) {
    json.BeginObject().Key("entry").Number(static_cast<long long>(nEntry + 1));
    json.Key("line");
    WriteOptionalNumber(
        json, nLine != 0 ? std::optional<long long>(static_cast<long long>(nLine)) : std::nullopt);
    json.Key("stored_key");
    WriteOptionalString(json, nLine != 0 ? std::optional<std::string>(storedKey) : std::nullopt);
    json.Key("hotkey");
    WriteHotkey(json, entry.hk);
    json.Key("sizes");
    WriteSizes(json, entry);
    json.EndObject();
}

}  // namespace

void AddJsonFlag(CLI::App* command, bool& bJson, const std::string& help) {
    // The option refers to bJson, which must outlive the parsing. With the override disabled,
    // "--json=false" is an error instead of a way to switch the flag off.
    command->add_flag("--json", bJson, help)->disable_flag_override();
}

void BeginDocument(JsonWriter& json, std::string_view kind) {
    json.BeginObject();
    json.Key("format_version").Number(kJsonFormatVersion);
    json.Key("kind").String(kind);
}

void WriteOptionalString(JsonWriter& json, const std::optional<std::string>& text) {
    if (text)
        json.String(*text);
    else
        json.Null();
}

void WriteHotkey(JsonWriter& json, HOTKEY hotkey) {
    json.BeginObject();
    json.Key("key_index").Number(hotkey.nKeyIndex);
    json.Key("modifiers").Number(hotkey.wModifiers);
    for (const HotkeyFormName& form : kHotkeyForms) {
        // The keysym form is one text holding two numbers; it is written below as two numeric
        // members, so that scripts need not take it apart.
        if (form.form == HotkeyForm::kKeysym) continue;
        const std::string text = HotkeyFormText(hotkey, form.form);
        json.Key(form.lpszName);
        // The library's forms are always text (empty for no key); the
        // desktop's are null where the hotkey has none.
        if (text.empty() && IsDesktopForm(form.form))
            json.Null();
        else
            json.String(text);
    }
    // Both members come from this one result, so they are either both numbers or both null.
    const std::optional<KeysymAndMask> keysym = KeysymOf(hotkey);
    json.Key("keysym");
    WriteOptionalNumber(json, keysym ? std::optional<long long>(keysym->keysym) : std::nullopt);
    json.Key("keysym_mask");
    WriteOptionalNumber(json, keysym ? std::optional<long long>(keysym->mask) : std::nullopt);
    json.EndObject();
}

void WriteProblem(JsonWriter& json, const Problem& problem) {
    json.BeginObject().Key("code").String(problem.lpszCode);
    json.Key("message").String(problem.message).EndObject();
}

void WriteProblems(JsonWriter& json, const std::vector<Problem>& problems) {
    json.BeginArray();
    for (const Problem& problem : problems) WriteProblem(json, problem);
    json.EndArray();
}

// Exactly one of role and entry is filled: a pan/zoom place has a role name and a null entry, a
// mode switch place the reverse, with index 2 written as entry 3.
void WritePlace(JsonWriter& json, const Place& place) {
    json.BeginObject();
    json.Key("set").String(place.bModeSwitch ? "modeswitch" : "panzoom");
    json.Key("role");
    // The choice also guards the table: a mode switch index counts entries of another set and must
    // not be used to look up a role name.
    WriteOptionalString(json, place.bModeSwitch
                                  ? std::nullopt
                                  : std::optional<std::string>(PanZoomKeyNames[place.nIndex]));
    json.Key("entry");
    WriteOptionalNumber(
        json, place.bModeSwitch ? std::optional<long long>(static_cast<long long>(place.nIndex + 1))
                                : std::nullopt);
    json.Key("text").String(place.Text());
    json.EndObject();
}

void WriteSizes(JsonWriter& json, const SELDRINHOTKEY& entry) {
    // Without a key the entry's sizes are left out as a whole, even if its fields hold numbers.
    if (entry.hk.nKeyIndex == HKKEY_NONE) {
        json.Null();
        return;
    }
    json.BeginObject();
    json.Key("width1").Number(entry.lWidth1).Key("height1").Number(entry.lHeight1);
    json.Key("width2").Number(entry.lWidth2).Key("height2").Number(entry.lHeight2);
    json.Key("mode").Number(entry.lMode).Key("value").String(ModeSwitchValue(entry));
    json.EndObject();
}

// The one index picks the matching row in the names, labels, stored texts, current hotkeys and
// defaults, so these must keep the same order and nRole must stay below HOTKEYSET_COUNT.
void WritePanZoomEntry(JsonWriter& json, const PanZoomState& state, std::size_t nRole) {
    json.BeginObject().Key("role").String(PanZoomKeyNames[nRole]);
    json.Key("label").String(kPanZoomRoleLabels[nRole]);
    json.Key("stored");
    WriteOptionalString(json, state.stored[nRole]);
    json.Key("hotkey");
    WriteHotkey(json, state.set.ahk[nRole]);
    json.Key("default");
    WriteHotkey(json, state.defaults.ahk[nRole]);
    json.EndObject();
}

void WriteModeSwitchEntry(JsonWriter& json, const ModeSwitchState& state, std::size_t nEntry) {
    WriteModeSwitchEntryWith(json, state.set.aEntries[nEntry], nEntry, state.anLine[nEntry],
                             state.storedKey[nEntry]);
}

void WriteModeSwitchEntry(JsonWriter& json, const SELDRINHOTKEY& entry, std::size_t nEntry) {
    WriteModeSwitchEntryWith(json, entry, nEntry, 0, "");
}

void WritePanZoomSet(JsonWriter& json, const PanZoomState& state) {
    // The writer expects Windows-1252, while a path is in the terminal's encoding, so it passes
    // through PathText first.
    json.BeginObject().Key("file").String(PathText(state.path));
    json.Key("entries").BeginArray();
    for (std::size_t i = 0; i < HOTKEYSET_COUNT; ++i) WritePanZoomEntry(json, state, i);
    json.EndArray();
    WriteUnreadLines(json, state.losses);
    json.EndObject();
}

void WriteModeSwitchSet(JsonWriter& json, const ModeSwitchState& state) {
    json.BeginObject().Key("file").String(PathText(state.path));
    json.Key("entries").BeginArray();
    for (std::size_t i = 0; i < SELDRINHOTKEYSET_COUNT; ++i) WriteModeSwitchEntry(json, state, i);
    json.EndArray();
    // The defaults form an array of their own with the same members as the entries, whereas a
    // pan/zoom entry carries its default inside itself.
    json.Key("defaults").BeginArray();
    for (std::size_t i = 0; i < SELDRINHOTKEYSET_COUNT; ++i)
        WriteModeSwitchEntry(json, state.defaults.aEntries[i], i);
    json.EndArray();
    WriteUnreadLines(json, state.losses);
    json.EndObject();
}

std::string ModuleDescription(const ResourceModuleChoice& module, const std::string& libraryFile) {
    // Only a language module in use is named by its file; otherwise the names come from the
    // library, and its own path is given.
    if (module.kind == ResourceModuleChoice::Kind::kLanguageModule)
        return PathText(module.candidate);
    return "built-in English names (" + PathText(OwnModulePath(libraryFile)) + ")";
}

// Describes the setting and, in a nested object, the module that results from it. "path" is the
// file the names really come from, while "candidate" is the language module that was considered.
// The candidate is written even when the built-in names are used, and its two flags show whether
// it exists and whether it loads.
void WriteLanguage(JsonWriter& json, const LanguageSetting& setting,
                   const ResourceModuleChoice& module, const std::string& libraryFile) {
    const bool bBuiltin = module.kind == ResourceModuleChoice::Kind::kBuiltin;
    json.BeginObject();
    json.Key("current").String(setting.language).Key("current_set").Bool(setting.bLanguageSet);
    json.Key("resource_dir").String(setting.resourceDir);
    json.Key("resource_dir_set").Bool(setting.bResourceDirSet);
    json.Key("resource_module").BeginObject();
    json.Key("builtin").Bool(bBuiltin);
    json.Key("path").String(PathText(bBuiltin ? OwnModulePath(libraryFile) : module.candidate));
    json.Key("candidate");
    // An empty candidate means that there was none to consider, which null says more clearly than
    // an empty string.
    WriteOptionalString(json, module.candidate.empty()
                                  ? std::nullopt
                                  : std::optional<std::string>(PathText(module.candidate)));
    json.Key("candidate_exists").Bool(module.bCandidateExists);
    json.Key("candidate_loads").Bool(module.bCandidateLoads);
    json.Key("description").String(ModuleDescription(module, libraryFile));
    json.EndObject();
    json.EndObject();
}

// Each conflict gives the shared hotkey once and then its places; without conflicts the result is
// an empty array, not null.
void WriteConflicts(JsonWriter& json, const std::vector<Conflict>& conflicts) {
    json.BeginArray();
    for (const Conflict& conflict : conflicts) {
        json.BeginObject().Key("hotkey");
        WriteHotkey(json, conflict.hotkey);
        json.Key("places").BeginArray();
        for (const Place& place : conflict.places) WritePlace(json, place);
        json.EndArray().EndObject();
    }
    json.EndArray();
}

}  // namespace varnelox::cli
