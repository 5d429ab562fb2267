// Forming and normalising the path of a language module, with any
// "ResourceDir" setting and library paths up to and past 259 characters.
//
// The input gives the setting, the library's file path (the fake
// GetModuleFileName either cuts a long path to its buffer, as the system
// does, or fails for it) and a 260-byte buffer for NormalizePath as it
// stands, terminated or not. The refresh then runs against those fakes; the
// file lookup and the module load are fakes too, recording what they were
// asked.
//
// Checked: every path that comes out is zero-terminated within 260 bytes,
// holds no doubled separator past a network root, no "." or ".."
// component, ends in a separator only at a root, and (when absolute)
// normalises to itself; a
// path that cannot be normalised is left as it was; a module that was loaded
// is freed before the refresh returns.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "display_names/display_names.h"
#include "fuzz/fuzz_support.h"
#include "module/module_data.h"
#include "platform/platform.h"

namespace varnelox::fuzzing {
namespace {

constexpr std::size_t kPathSize = platform::kPathBufferSize;
constexpr std::size_t kLongestTried = 400;
constexpr platform::ModuleHandle kFakeInstance = 0x1000;
constexpr platform::ModuleHandle kFakeLanguageModule = 0x2000;
constexpr platform::ModuleHandle kLoadError = 2;

struct Setting {
    std::string language;
    std::string resourceDir;
    std::string libraryPath;
    bool bLongPathFails = false;
    bool bCandidateExists = false;
    bool bLoadSucceeds = false;
};

Setting g_setting;
int g_nLoaded = 0;
int g_nFreed = 0;

int16_t CopyCut(const std::string& text, char* lpszBuffer, int16_t nSize) {
    const std::size_t count =
        std::min(std::strlen(text.c_str()), static_cast<std::size_t>(nSize - 1));
    std::memcpy(lpszBuffer, text.c_str(), count);
    lpszBuffer[count] = '\0';
    return static_cast<int16_t>(count);
}

int16_t FakeGetPrivateProfileString(const char* lpszSection, const char* lpszKey,
                                    const char* lpszDefault, char* lpszBuffer, int16_t nSize,
                                    const char* /*lpszFile*/) {
    std::string value = lpszDefault;
    if (lpszKey != nullptr && std::strcmp(lpszKey, "Current") == 0 &&
        std::strcmp(lpszSection, "Languages") == 0 && !g_setting.language.empty())
        value = g_setting.language;
    else if (lpszKey != nullptr && std::strcmp(lpszKey, "ResourceDir") == 0)
        value = g_setting.resourceDir;
    return CopyCut(value, lpszBuffer, nSize);
}

int16_t FakeGetModuleFileName(platform::ModuleHandle, char* lpszBuffer, int16_t nSize) {
    const std::string& path = g_setting.libraryPath;
    if (std::strlen(path.c_str()) >= static_cast<std::size_t>(nSize) && g_setting.bLongPathFails)
        return 0;
    return CopyCut(path, lpszBuffer, nSize);
}

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

bool IsAbsolute(std::string_view path) {
    const bool bDrive = path.size() >= 2 && path[1] == ':' &&
                        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    return bDrive || (!path.empty() && IsSeparator(path[0]));
}

// The properties of a normalised path.
void CheckNormalised(const char* lpszPath, const char* lpszWhat, bool bFromAbsolute) {
    const std::string_view path = TerminatedText(lpszPath, kPathSize, lpszWhat);
    // Two separators open a network path; nowhere else may two meet.
    for (std::size_t i = 2; i < path.size(); ++i)
        Require(!(IsSeparator(path[i - 1]) && IsSeparator(path[i])), "no doubled separator", path);
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view component = path.substr(start, end - start);
        Require(component != "." && component != "..", "no dot component", path);
        start = end + 1;
    }
    if (!path.empty() && IsSeparator(path.back())) {
        const bool bRoot = path.size() == 1 || (path.size() == 2 && IsSeparator(path[0])) ||
                           (path.size() == 3 && path[1] == ':');
        Require(bRoot, "only a root ends in a separator", path);
    }
    // Only absolute paths are given to the normaliser: a relative one may
    // come out reading as a drive path (".\\C:.." gives "C:..").
    if (!bFromAbsolute) return;
    std::array<char, kPathSize> again;
    std::memcpy(again.data(), path.data(), path.size() + 1);
    Require(NormalizePath(again.data()), "a normalised path normalises", path);
    Require(path == again.data(), "normalising is idempotent", path);
}

int16_t FakeFileExists(const char* lpszPath) {
    CheckNormalised(lpszPath, "the looked-up candidate is terminated within 260 bytes",
                    IsAbsolute(g_setting.libraryPath));
    return g_setting.bCandidateExists ? 1 : 0;
}

platform::ModuleHandle FakeLoadLibrary(const char* lpszPath) {
    TerminatedText(lpszPath, kPathSize, "the loaded candidate is terminated");
    if (!g_setting.bLoadSucceeds) return kLoadError;
    ++g_nLoaded;
    return kFakeLanguageModule;
}

void FakeFreeLibrary(platform::ModuleHandle hModule) {
    Require(hModule == kFakeLanguageModule, "only a loaded module is freed");
    ++g_nFreed;
}

int16_t FakeLoadString(platform::ModuleHandle, uint16_t, char* lpszBuffer, int16_t nSize) {
    return CopyCut("name", lpszBuffer, nSize);
}

uint16_t FakeGetWindowsDirectory(char* lpszBuffer, uint16_t nSize) {
    return static_cast<uint16_t>(CopyCut("C:\\WINDOWS", lpszBuffer, static_cast<int16_t>(nSize)));
}

platform::Services MakeServices() {
    platform::Services services = platform::NativeServices();
    services.GetPrivateProfileString = &FakeGetPrivateProfileString;
    services.GetWindowsDirectory = &FakeGetWindowsDirectory;
    services.GetModuleFileName = &FakeGetModuleFileName;
    services.FileExists = &FakeFileExists;
    services.LoadLibrary = &FakeLoadLibrary;
    services.FreeLibrary = &FakeFreeLibrary;
    services.LoadString = &FakeLoadString;
    return services;
}

void CheckNormalizePath(const std::string& bytes) {
    std::array<char, kPathSize> buffer{};
    std::memcpy(buffer.data(), bytes.data(), std::min(bytes.size(), buffer.size()));
    const std::array<char, kPathSize> before = buffer;
    if (NormalizePath(buffer.data()))
        CheckNormalised(
            buffer.data(), "a normalised path is terminated within 260 bytes",
            IsAbsolute(std::string_view(before.data(), strnlen(before.data(), kPathSize))));
    else
        Require(buffer == before, "a path that cannot be normalised is left as it was");
}

void CheckBuildResourceModulePath() {
    std::array<char, kPathSize> library{};
    if (FakeGetModuleFileName(kFakeInstance, library.data(), kPathSize) == 0) return;
    std::array<char, kPathSize + 16> candidate;
    candidate.fill('\x7F');
    if (BuildResourceModulePath(library.data(), candidate.data())) {
        CheckNormalised(candidate.data(), "a candidate is terminated within 260 bytes",
                        IsAbsolute(library.data()));
    } else {
        Require(candidate[0] == '\x7F', "no candidate is written when none can be formed");
    }
    for (std::size_t i = kPathSize; i < candidate.size(); ++i)
        Require(candidate[i] == '\x7F', "a candidate stays within 260 bytes");
}

void CheckRefresh() {
    ModuleData& m = g_ModuleData;
    m.ModuleInstance = kFakeInstance;
    m.LoadedResourceDir[0] = '\0';
    m.DisplayNamesLoaded = 0;
    g_nLoaded = g_nFreed = 0;
    RefreshDisplayNames();
    Require(g_nLoaded == g_nFreed, "a loaded module is freed before the refresh returns");
    Require(m.ResourceModule == 0, "no module is held after the refresh");
    TerminatedText(m.LoadedResourceDir, sizeof m.LoadedResourceDir, "the recorded setting");
}

}  // namespace
}  // namespace varnelox::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace varnelox;
    using namespace varnelox::fuzzing;
    static const platform::Services services = MakeServices();
    platform::InstallServices(&services);

    FuzzedDataProvider input(data, size);
    const uint8_t byFlags = input.ConsumeIntegral<uint8_t>();
    g_setting.bLongPathFails = (byFlags & 1) != 0;
    g_setting.bCandidateExists = (byFlags & 2) != 0;
    g_setting.bLoadSucceeds = (byFlags & 4) != 0;
    g_setting.language = (byFlags & 8) != 0 ? input.ConsumeRandomLengthString(kLongestTried) : "";
    g_setting.resourceDir = input.ConsumeRandomLengthString(kLongestTried);
    g_setting.libraryPath = input.ConsumeRandomLengthString(kLongestTried);

    CheckNormalizePath(input.ConsumeRemainingBytesAsString());
    CheckBuildResourceModulePath();
    CheckRefresh();
    return 0;
}
