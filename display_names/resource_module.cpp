// Choosing the module that serves the display names, and forming the path of
// a language's resource module.
#include "display_names/display_names.h"
#include "display_names/module_path.h"
#include "module/module_data.h"

namespace varnelox {

namespace {
char Separator() {
    return platform::Api().cPathSeparator;
}
}  // namespace

// Passes the platform's separator to the two-argument overload, which does the work.
bool NormalizePath(char* lpszPath) {
    return NormalizePath(lpszPath, Separator());
}

bool BuildResourceModulePath(const char* lpszLibraryPath, char* lpszCandidate) {
    char szResourceDir[platform::kPathBufferSize];
    ReadResourceDir(szResourceDir);
    return BuildResourceModulePath(lpszLibraryPath, szResourceDir, Separator(), lpszCandidate);
}

int16_t FileExists(const char* lpszPath) {
    return platform::Api().FileExists(lpszPath) ? 1 : 0;
}

// Chooses once and caches the result in g_ModuleData: while the cached handle is nonzero, later
// calls return it whatever hInstance they pass.
platform::ModuleHandle GetResourceModule(platform::ModuleHandle hInstance) {
    ModuleData& m = g_ModuleData;
    if (m.ResourceModule != 0) return m.ResourceModule;
    // Stored first as the fallback, so each early return below yields the caller's own module.
    m.ResourceModule = hInstance;

    const platform::Services& api = platform::Api();
    char szLibrary[platform::kPathBufferSize] = "";
    if (api.GetModuleFileName(hInstance, szLibrary, sizeof szLibrary) == 0) return m.ResourceModule;
    char szResourceDir[platform::kPathBufferSize];
    ReadResourceDir(szResourceDir);
    char szCandidate[platform::kPathBufferSize];
    if (FormLanguageModuleName(szLibrary, szResourceDir, Separator(), szCandidate) !=
        LanguageModuleName::kFormed)
        return m.ResourceModule;

    if (FileExists(szCandidate) == 0) return m.ResourceModule;
    const platform::ModuleHandle hLoaded = api.LoadLibrary(szCandidate);
    // A result below kFirstModuleHandle counts as a failed load and leaves hInstance in place.
    if (hLoaded >= platform::kFirstModuleHandle) {
        m.ResourceModule = hLoaded;
        // Records that the handle came from LoadLibrary and must be released; a fallback hInstance
        // is not ours to free.
        m.ResourceModuleLoaded = 1;
    }
    return m.ResourceModule;
}

void FreeResourceModule() {
    ModuleData& m = g_ModuleData;
    if (m.ResourceModule == 0) return;
    if (m.ResourceModuleLoaded == 1) platform::Api().FreeLibrary(m.ResourceModule);
    // Cleared only after the handle is used above; zero makes a repeated call return early and
    // lets GetResourceModule choose again.
    m.ResourceModule = 0;
    m.ResourceModuleLoaded = 0;
}

}  // namespace varnelox
