/*
 * Sets up the two kinds of settings that the benchmarks compare: real files under a temporary
 * directory, and parsed documents in memory. BenchSettings makes the directory, writes two
 * language modules and points the environment at it, while the free functions write files with a
 * chosen age. MemorySettings copies the native service table, replaces its settings-file entries
 * with the Memory functions above and installs the result. Those entries and the benchmarks share
 * one process-wide document map, keyed by upper-case base name, which outlives each
 * MemorySettings, so Clear must run before a fresh set is loaded.
 */
#include "bench/bench_settings.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "formats/module_writer.h"
#include "formats/profile_calls.h"

namespace varnelox::bench {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLanguageModuleName = "VARNELO_.DLL";

// The fifteen display names (ids 100 to 114) of a language module; the
// suffix tells the two modules apart.
langmodule::StringMap DisplayNames(const std::string& suffix) {
    static const char* const kNames[] = {"Alt",   "Strg",  "Umschalt", "links",   "rechts",
                                         "unten", "oben",  "Ende",     "Pos1",    "Leer",
                                         "Entf",  "undef", "Bild auf", "Bild ab", "Einfg"};
    constexpr std::uint16_t kFirstId = 100;
    langmodule::StringMap strings;
    // Ids follow the array order, so moving a name changes its id: with suffix "_a", 100 becomes
    // "Alt_a" and 114 "Einfg_a".
    std::uint16_t wId = kFirstId;
    for (const char* name : kNames) strings[wId++] = name + suffix;
    return strings;
}

// The directory of the program's own file: the library's objects are linked
// into the benchmark, so its file stands for the library's.
fs::path OwnDirectory() {
    return fs::canonical(fs::read_symlink("/proc/self/exe")).parent_path();
}

// Gives the map key: "dir\scale.ini" and "SCALE.INI" both become "SCALE.INI". Only ASCII letters
// change case. MemoryRevision folds names by the same rules and must stay in step.
std::string UpperCaseBaseName(const std::string& lpszFile) {
    std::string name = lpszFile;
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name;
}

// The transparent comparator std::less<> lets MemoryRevision search with a string_view, without
// building a std::string.
std::map<std::string, profile::IniDocument, std::less<>>& Documents() {
    static std::map<std::string, profile::IniDocument, std::less<>> documents;
    return documents;
}

int16_t MemoryRead(const char* lpszSection, const char* lpszKey, const char* lpszDefault,
                   char* lpszBuffer, int16_t nSize, const char* lpszFile) {
    if (lpszFile == nullptr) return 0;
    // A file not yet known gets an empty document here, because Document inserts what it does not
    // find.
    return profile::ReadFromDocument(&MemorySettings::Document(lpszFile), lpszSection, lpszKey,
                                     lpszDefault, lpszBuffer, nSize);
}

int16_t MemoryWrite(const char* lpszSection, const char* lpszKey, const char* lpszValue,
                    const char* lpszFile) {
    if (lpszFile == nullptr || lpszSection == nullptr) return 0;
    // Every outcome except a refusal counts as success.
    return profile::ApplyWrite(MemorySettings::Document(lpszFile), lpszSection, lpszKey,
                               lpszValue) == profile::WriteOutcome::kRefused
               ? 0
               : 1;
}

// The revision of what MemoryRead gives, while MemoryRead is the read in use.
// Found without building a string: a service in memory costs next to nothing.
uint64_t MemoryRevision(const char* lpszFile) {
    // Comparing the installed read function keeps a revision from being given for text that
    // another reader supplies.
    if (lpszFile == nullptr || platform::Api().GetPrivateProfileString != &MemoryRead) return 0;
    const char* lpszName = lpszFile;
    for (const char* p = lpszFile; *p != '\0'; ++p)
        if (*p == '/' || *p == '\\') lpszName = p + 1;
    char szName[platform::kPathBufferSize];
    std::size_t n = 0;
    // For "dir/Scale.ini" the name starts after the slash and the buffer receives "SCALE.INI", n
    // being 9. No terminator is needed, since the view carries the length.
    for (; lpszName[n] != '\0' && n + 1 < sizeof szName; ++n)
        szName[n] = (lpszName[n] >= 'a' && lpszName[n] <= 'z')
                        ? static_cast<char>(lpszName[n] - 'a' + 'A')
                        : lpszName[n];
    const auto found = Documents().find(std::string_view(szName, n));
    // Unlike a read, this lookup inserts nothing.
    return found != Documents().end() ? found->second.Revision() : profile::kNoDocumentRevision;
}

void NoExportCallCheck() {}

// Writes in memory reach the document at once; an update of several of them
// costs nothing more.
int16_t MemoryBeginUpdate(const char*) {
    return 1;
}

int16_t MemoryEndUpdate(const char*, int16_t bStore) {
    return bStore != 0 ? 1 : 0;
}

}  // namespace

BenchSettings::BenchSettings() {
    std::string pattern = (fs::temp_directory_path() / "varnelox-bench-XXXXXX").string();
    // mkdtemp replaces the X characters inside pattern itself, so the next line already sees the
    // real name.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_root = fs::canonical(pattern);
    m_windowsDir = m_root / "windows";
    fs::create_directories(m_windowsDir);
    const fs::path own = OwnDirectory();
    for (const std::string suffix : {"_a", "_b"}) {
        const fs::path dir = m_root / ("lang" + suffix);
        fs::create_directories(dir);
        std::string error;
        if (!langmodule::WriteModuleFile((dir / kLanguageModuleName).string(),
                                         langmodule::ModuleFormat::kPe, DisplayNames(suffix),
                                         &error))
            throw std::runtime_error("language module: " + error);
    }
    // The result climbs from the program's directory: from /a/b to /tmp/x/lang_a it is
    // "../../tmp/x/lang_a".
    m_resourceDirA = fs::relative(m_root / "lang_a", own).string();
    m_resourceDirB = fs::relative(m_root / "lang_b", own).string();
    setenv("VARNELOX_WINDOWS_DIR", m_windowsDir.c_str(), 1);
}

BenchSettings::~BenchSettings() {
    // Taking an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(m_root, ignored);
}

std::string BenchSettings::SuiteSettings(const std::string& resourceDir) {
    return std::string("[Languages]\r\nCurrent=") + kLanguage + "\r\n\r\n[" + kLanguage +
           "]\r\nResourceDir=" + resourceDir + "\r\n";
}

void WriteFreshFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // One check covers a failed open, a failed write and a failed flush, since each leaves the
    // stream in a failed state.
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

void Settle(const fs::path& path) {
    fs::last_write_time(
        path, fs::file_time_type::clock::now() - std::chrono::seconds(kSettledAgeSeconds));
}

void WriteSettledFile(const fs::path& path, const std::string& bytes) {
    WriteFreshFile(path, bytes);
    // Must follow the write, which would otherwise set the time stamp back to now.
    Settle(path);
}

std::string ManyKeys(int count) {
    std::string text = "[Keys]\r\n";
    for (int i = 0; i < count; ++i)
        text += "Key" + std::to_string(i) + "=value of key " + std::to_string(i) + "\r\n";
    return text;
}

// Matches the numbering of ManyKeys, which starts at 0: a count of 10 gives "Key9". The count must
// be at least 1.
std::string LastKeyName(int count) {
    return "Key" + std::to_string(count - 1);
}

MemorySettings::MemorySettings() : m_services(platform::NativeServices()) {
    m_services.GetPrivateProfileString = &MemoryRead;
    m_services.WritePrivateProfileString = &MemoryWrite;
    m_services.GetProfileRevision = &MemoryRevision;
    m_services.BeginProfileUpdate = &MemoryBeginUpdate;
    m_services.EndProfileUpdate = &MemoryEndUpdate;
    m_services.BeginExportCall = &NoExportCallCheck;
    // The table is installed by address and lives inside this object, so the destructor uninstalls
    // it before the member goes.
    platform::InstallServices(&m_services);
}

MemorySettings::~MemorySettings() {
    platform::InstallServices(nullptr);
}

// The reference stays valid while other names are added, as map nodes do not move, but Clear ends
// it.
profile::IniDocument& MemorySettings::Document(const std::string& lpszFile) {
    return Documents()[UpperCaseBaseName(lpszFile)];
}

void MemorySettings::Clear() {
    Documents().clear();
}

}  // namespace varnelox::bench
