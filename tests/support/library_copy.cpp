/*
 * Copies the built library into a directory of the test's choosing, loads that copy and fills a
 * table of function pointers from its exports. The loader tells libraries apart by file, so each
 * copy has its own global state. The constructor throws when the load fails or an export is
 * missing, so a finished object has every bound slot filled.
 */
#include "tests/support/library_copy.h"

#include <dlfcn.h>

#include <stdexcept>

namespace varnelox::testing {

namespace {
#ifndef VARNELOX_LIBRARY_PATH
#define VARNELOX_LIBRARY_PATH ""
#endif
template <typename T>
void Bind(void* handle, const char* name, T& slot) {
    // T is deduced from the slot, so the cast takes the type the table declares; dlsym itself
    // checks no signature.
    void* symbol = dlsym(handle, name);
    if (symbol == nullptr) throw std::runtime_error(std::string("missing export ") + name);
    slot = reinterpret_cast<T>(symbol);
}
}  // namespace

std::string BuiltLibraryPath() {
    // The environment variable, when set, takes precedence over the path compiled in.
    if (const char* path = std::getenv("VARNELOX_LIBRARY")) return path;
    return VARNELOX_LIBRARY_PATH;
}

LibraryCopy::LibraryCopy(const std::filesystem::path& dir) : m_dir(dir) {
    std::filesystem::create_directories(dir);
    const std::filesystem::path copy = dir / "libvarnelox.so";
    std::filesystem::copy_file(BuiltLibraryPath(), copy,
                               std::filesystem::copy_options::overwrite_existing);
    // RTLD_NOW resolves all functions at once, so an unresolved one fails here and not in the
    // middle of a test. RTLD_LOCAL keeps this copy's symbols from serving libraries loaded later.
    m_handle = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_handle == nullptr) throw std::runtime_error(dlerror());
// One name serves as both export string and table field: VARNELOX_BIND(WEP) becomes Bind(m_handle,
// "WEP", m_exports.WEP).
#define VARNELOX_BIND(name) Bind(m_handle, #name, m_exports.name)
    VARNELOX_BIND(WEP);
    VARNELOX_BIND(HOTKEYSEQUAL);
    VARNELOX_BIND(DEFAULTSELDRINHOTKEYSET);
    VARNELOX_BIND(HKFIELDKILLFOCUS);
    VARNELOX_BIND(HOTKEYTOSTRING);
    VARNELOX_BIND(EMPTYSELDRINHOTKEYSET);
    VARNELOX_BIND(READHOTKEYFROMDLG);
    VARNELOX_BIND(SELDRINHOTKEYSETSEQUAL);
    VARNELOX_BIND(KEYNAMEINDEXTOVIRTUALKEY);
    VARNELOX_BIND(VIRTUALKEYTOKEYNAMEINDEX);
    VARNELOX_BIND(LOOKUPKEYNAME);
    VARNELOX_BIND(STRINGTOHOTKEY);
    VARNELOX_BIND(SENDHOTKEYTODLG);
    VARNELOX_BIND(EMPTYHOTKEYSET);
    VARNELOX_BIND(READHOTKEYSET);
    VARNELOX_BIND(HOTKEYSETSEQUAL);
    VARNELOX_BIND(WRITEHOTKEYSET);
    VARNELOX_BIND(DEFAULTHOTKEYSET);
    VARNELOX_BIND(READSELDRINHOTKEYSET);
    VARNELOX_BIND(WRITESELDRINHOTKEYSET);
    VARNELOX_BIND(VarneloxSetDialogItems);
    VARNELOX_BIND(VarneloxGetProcAddress);
    VARNELOX_BIND(VarneloxSettingsWatchFd);
    VARNELOX_BIND(VarneloxSettingsChanges);
    VARNELOX_BIND(VarneloxHotkeyToKeysym);
    VARNELOX_BIND(VarneloxKeysymToHotkey);
    VARNELOX_BIND(VarneloxFormatHotkey);
    VARNELOX_BIND(VarneloxParseHotkey);
    VARNELOX_BIND(VarneloxWriteLanguageSetting);
    VARNELOX_BIND(VarneloxGetSettingsValue);
    VARNELOX_BIND(VarneloxSettingsError);
#undef VARNELOX_BIND
}

LibraryCopy::~LibraryCopy() {
    // Pointers taken from the table or from Symbol must not be called after this.
    if (m_handle != nullptr) dlclose(m_handle);
}

void* LibraryCopy::Symbol(const char* lpszName) const {
    // Unlike Bind, this gives null for a name that is not exported, so a test can ask whether one
    // exists.
    return dlsym(m_handle, lpszName);
}

}  // namespace varnelox::testing
