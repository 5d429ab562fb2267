// Loading the display names from the resource module that the language
// setting selects, and the settings that select it.
#include <cerrno>
#include <cstring>

#include "display_names/display_names.h"
#include "hotkeys/key_name_index.h"
#include "hotkeys/key_name_table.h"
#include "module/module_data.h"
#include "module/text.h"

namespace varnelox {

namespace {

constexpr const char* kWinIniName = "WIN.INI";

// The display names are read straight into their buffers.
void LoadDisplayName(uint16_t wId, char* lpszBuffer) {
    const platform::ModuleHandle hModule = GetResourceModule(g_ModuleData.ModuleInstance);
    platform::Api().LoadString(hModule, wId, lpszBuffer, KEYNAME_BUFSIZE);
}

char* AfterLastSeparator(char* lpszPath) {
    char* pName = lpszPath;
    for (char* p = lpszPath; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') pName = p + 1;
    }
    return pName;
}

}  // namespace

const char* GetWinIniPath() {
    ModuleData& m = g_ModuleData;
    if (m.WinIniPath[0] != '\0') return m.WinIniPath;
    const platform::Services& api = platform::Api();
    char szDirectory[platform::kPathBufferSize] = "";
    api.GetWindowsDirectory(szDirectory, sizeof szDirectory);
    const std::size_t length = std::strlen(szDirectory);
    const bool bEndsInSeparator =
        length > 0 && (szDirectory[length - 1] == '/' || szDirectory[length - 1] == '\\');
    const std::size_t cbNeeded = length + (bEndsInSeparator ? 0 : 1) + std::strlen(kWinIniName);
    // A directory too long for the path leaves the name bare: a settings file
    // named without a directory is found in the Windows directory all the same.
    if (length == 0 || cbNeeded >= sizeof m.WinIniPath) {
        text::CopyText(m.WinIniPath, sizeof m.WinIniPath, kWinIniName);
        return m.WinIniPath;
    }
    text::CopyText(m.WinIniPath, sizeof m.WinIniPath, szDirectory);
    if (!bEndsInSeparator) {
        const char szSeparator[] = {api.cPathSeparator, '\0'};
        text::AppendText(m.WinIniPath, sizeof m.WinIniPath, szSeparator);
    }
    text::AppendText(m.WinIniPath, sizeof m.WinIniPath, kWinIniName);
    return m.WinIniPath;
}

void GetSuiteIniPath(char* lpszPath) {
    text::CopyText(lpszPath, platform::kPathBufferSize, GetWinIniPath());
    char* pName = AfterLastSeparator(lpszPath);
    const std::size_t cbLeft =
        platform::kPathBufferSize - static_cast<std::size_t>(pName - lpszPath);
    text::CopyText(pName, cbLeft, kSuiteIniName);
}

namespace {

void ReadResourceDirFrom(const char* lpszSuiteIni, char* lpszResourceDir) {
    const platform::Services& api = platform::Api();
    char szLanguage[kLanguageBufferSize];
    api.GetPrivateProfileString(kLanguagesSection, kCurrentLanguageKey, kDefaultLanguage,
                                szLanguage, sizeof szLanguage, lpszSuiteIni);
    api.GetPrivateProfileString(szLanguage, kResourceDirKey, kDefaultResourceDir, lpszResourceDir,
                                platform::kPathBufferSize, lpszSuiteIni);
}

// The path of GORVANE.INI, which lies beside WIN.INI and so is formed once too.
const char* SuiteIniPathFormedOnce() {
    ModuleData& m = g_ModuleData;
    if (m.SuiteIniPath[0] == '\0') GetSuiteIniPath(m.SuiteIniPath);
    return m.SuiteIniPath;
}

// The fifteen display names from the resource module, and the index of them.
void LoadDisplayNames() {
    ModuleData& m = g_ModuleData;
    FreeResourceModule();
    for (const KEYNAMEENTRY& row : KeyNameTable) {
        if (row.idDisplayName != 0 && row.lpszDisplayName != nullptr)
            LoadDisplayName(row.idDisplayName, row.lpszDisplayName);
    }
    LoadDisplayName(IDS_DISPLAY_ALT, m.szDisplayAlt);
    LoadDisplayName(IDS_DISPLAY_CTRL, m.szDisplayCtrl);
    LoadDisplayName(IDS_DISPLAY_SHIFT, m.szDisplayShift);
    FreeResourceModule();
    RebuildDisplayNameIndex();
}

}  // namespace

void ReadResourceDir(char* lpszResourceDir) {
    char szSuiteIni[platform::kPathBufferSize];
    GetSuiteIniPath(szSuiteIni);
    ReadResourceDirFrom(szSuiteIni, lpszResourceDir);
}

bool IsStorableLanguageName(const char* lpszLanguage) {
    // A section name ends at "]" and a line at CR or LF.
    const char* lpszSection = lpszLanguage != nullptr ? lpszLanguage : kDefaultLanguage;
    return *lpszSection != '\0' && *lpszSection != ';' && *lpszSection != '[' &&
           std::strpbrk(lpszSection, "]\r\n") == nullptr;
}

int16_t WriteLanguageSetting(const char* lpszLanguage, const char* lpszResourceDir) {
    const platform::Services& api = platform::Api();
    const char* lpszSection = lpszLanguage != nullptr ? lpszLanguage : kDefaultLanguage;
    // The service checks keys and values; the section name is checked here.
    if (!IsStorableLanguageName(lpszLanguage)) {
        errno = EINVAL;
        return 0;
    }
    if (api.BeginProfileUpdate(kSuiteIniName) == 0) return 0;
    const bool bWritten = api.WritePrivateProfileString(kLanguagesSection, kCurrentLanguageKey,
                                                        lpszLanguage, kSuiteIniName) != 0 &&
                          api.WritePrivateProfileString(lpszSection, kResourceDirKey,
                                                        lpszResourceDir, kSuiteIniName) != 0;
    return api.EndProfileUpdate(kSuiteIniName, bWritten ? 1 : 0) != 0 && bWritten ? 1 : 0;
}

void RefreshDisplayNames() {
    ModuleData& m = g_ModuleData;
    const char* lpszSuiteIni = SuiteIniPathFormedOnce();
    // Settings that read as at the last refresh give the setting read then,
    // and the names loaded for it are current while it is still the one
    // recorded as loaded: the two reads are skipped.
    const uint64_t nRevision = platform::ProfileRevisionOf(lpszSuiteIni);
    if (nRevision != 0 && nRevision == m.SuiteIniRevision && m.DisplayNamesLoaded != 0 &&
        std::strcmp(m.RefreshedResourceDir, m.LoadedResourceDir) == 0)
        return;

    char szResourceDir[platform::kPathBufferSize];
    ReadResourceDirFrom(lpszSuiteIni, szResourceDir);
    // The first refresh loads the names whatever the setting: an empty setting
    // equals the empty record at load, and would otherwise leave them empty.
    if (m.DisplayNamesLoaded == 0 || !text::EqualsFolded(szResourceDir, m.LoadedResourceDir)) {
        LoadDisplayNames();
        text::CopyText(m.LoadedResourceDir, sizeof m.LoadedResourceDir, szResourceDir);
        m.DisplayNamesLoaded = 1;
    }
    m.SuiteIniRevision = nRevision;
    text::CopyText(m.RefreshedResourceDir, sizeof m.RefreshedResourceDir, m.LoadedResourceDir);
}

int16_t LibMain(platform::ModuleHandle hInstance, uint16_t /*wDataSegment*/, uint16_t cbHeapSize,
                const char* /*lpszCommandLine*/) {
    g_ModuleData.ModuleInstance = hInstance;
    if (cbHeapSize != 0) platform::Api().UnlockSegment(-1);
    return 1;
}

int16_t Wep(int16_t /*nExitType*/) {
    FreeResourceModule();
    return 1;
}

}  // namespace varnelox
