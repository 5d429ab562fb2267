// A plain timing loop over two exports of the real library: steady-state
// HOTKEYTOSTRING and READHOTKEYSET, the settings files dated well in the
// past. The same source is built for Linux (opening libvarnelox.so) and for
// Windows (loading VARNELOX.DLL, whose settings files are the system's own),
// so that the two builds run exactly the same loop.
//
//   export_loop [--library PATH]            time both loops, print ns per call
//   export_loop [--library PATH] --probe WORK COUNT
//                                           only make COUNT calls of WORK
//                                           (for counting system calls)
//
// Output lines of the timing mode: "loop WORK NS_PER_CALL ITERATIONS".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <stdlib.h>
#endif

#include "varnelox.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 7;
constexpr auto kMinimumRunTime = std::chrono::milliseconds(200);
constexpr auto kSettledAge = std::chrono::seconds(60);
constexpr int kTextBufferSize = 100;

constexpr const char* kSuiteSettings =
    "[Languages]\r\nCurrent=Deutsch\r\n\r\n[Deutsch]\r\nResourceDir=LANG\r\n";
constexpr const char* kPanZoomSettings =
    "[Keys]\r\nPanLeft=ALT+left_arrow\r\nPanRight=ALT+right_arrow\r\nPanUp=ALT+up_arrow\r\n"
    "PanDown=ALT+down_arrow\r\nZoomIn=ALT+home\r\nZoomOut=ALT+end\r\n";

using HotkeyToStringFn = decltype(&HOTKEYTOSTRING);
using ReadHotkeySetFn = decltype(&READHOTKEYSET);

struct Exports {
    HotkeyToStringFn pfnHotkeyToString = nullptr;
    ReadHotkeySetFn pfnReadHotkeySet = nullptr;
};

#if defined(_WIN32)
constexpr const char* kDefaultLibrary = "VARNELOX.DLL";

// GetProcAddress gives a generic function pointer; through void(*)() the cast
// to the export's own type is a plain one.
template <typename Function>
Function ExportOf(HMODULE hModule, const char* lpszName) {
    return reinterpret_cast<Function>(
        reinterpret_cast<void (*)()>(GetProcAddress(hModule, lpszName)));
}

std::optional<Exports> LoadExports(const std::string& library) {
    HMODULE hModule = LoadLibraryA(library.c_str());
    if (hModule == nullptr) return std::nullopt;
    Exports exports;
    exports.pfnHotkeyToString = ExportOf<HotkeyToStringFn>(hModule, "HOTKEYTOSTRING");
    exports.pfnReadHotkeySet = ExportOf<ReadHotkeySetFn>(hModule, "READHOTKEYSET");
    return exports;
}

// The system's settings files without a directory lie in the Windows directory.
std::optional<fs::path> SettingsDirectory() {
    char szDir[MAX_PATH];
    const UINT length = GetWindowsDirectoryA(szDir, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return std::nullopt;
    return fs::path(szDir);
}
#else
constexpr const char* kDefaultLibrary = VARNELOX_LIBRARY_PATH;

std::optional<Exports> LoadExports(const std::string& library) {
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return std::nullopt;
    Exports exports;
    exports.pfnHotkeyToString = reinterpret_cast<HotkeyToStringFn>(dlsym(handle, "HOTKEYTOSTRING"));
    exports.pfnReadHotkeySet = reinterpret_cast<ReadHotkeySetFn>(dlsym(handle, "READHOTKEYSET"));
    return exports;
}

// A temporary directory of our own, given to the library as its Windows
// directory before the first call.
std::optional<fs::path> SettingsDirectory() {
    std::string pattern = (fs::temp_directory_path() / "varnelox-loop-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return std::nullopt;
    setenv("VARNELOX_WINDOWS_DIR", pattern.c_str(), 1);
    return fs::path(pattern);
}
#endif

// Writes a settings file dated in the past, keeping what was there to put back.
class SettledFile {
  public:
    SettledFile(fs::path path, const std::string& bytes) : m_path(std::move(path)) {
        std::ifstream old(m_path, std::ios::binary);
        if (old) {
            m_old.emplace((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
        }
        old.close();
        std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
        out << bytes;
        out.close();
        fs::last_write_time(m_path, fs::file_time_type::clock::now() - kSettledAge);
    }
    ~SettledFile() {
        std::error_code ignored;
        if (!m_old) {
            fs::remove(m_path, ignored);
            return;
        }
        std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
        out << *m_old;
    }
    SettledFile(const SettledFile&) = delete;
    SettledFile& operator=(const SettledFile&) = delete;

  private:
    fs::path m_path;
    std::optional<std::string> m_old;
};

struct Work {
    const char* name;
    void (*call)(const Exports&);
};

void CallHotkeyToString(const Exports& exports) {
    static HOTKEY hotkey{0, HKMOD_CTRL | HKMOD_ALT};
    static char szText[kTextBufferSize];
    exports.pfnHotkeyToString(&hotkey, HKNAMES_SETTINGS, szText);
}

void CallReadHotkeySet(const Exports& exports) {
    static HOTKEYSET set;
    exports.pfnReadHotkeySet(&set);
}

const Work kWork[] = {{"HOTKEYTOSTRING", &CallHotkeyToString},
                      {"READHOTKEYSET", &CallReadHotkeySet}};

double NanosecondsPerCall(const Work& work, const Exports& exports, long iterations) {
    const Clock::time_point start = Clock::now();
    for (long i = 0; i < iterations; ++i) work.call(exports);
    const std::chrono::duration<double, std::nano> elapsed = Clock::now() - start;
    return elapsed.count() / static_cast<double>(iterations);
}

// The iteration count of one run: doubled until a run lasts long enough.
long CalibratedIterations(const Work& work, const Exports& exports) {
    for (long iterations = 1;; iterations *= 2) {
        const Clock::time_point start = Clock::now();
        for (long i = 0; i < iterations; ++i) work.call(exports);
        if (Clock::now() - start >= kMinimumRunTime / 4) return iterations * 4;
    }
}

void TimeWork(const Work& work, const Exports& exports) {
    work.call(exports);
    const long iterations = CalibratedIterations(work, exports);
    std::vector<double> runs;
    for (int run = 0; run < kRuns; ++run)
        runs.push_back(NanosecondsPerCall(work, exports, iterations));
    std::sort(runs.begin(), runs.end());
    std::printf("loop %s %.1f %ld\n", work.name, runs[runs.size() / 2], iterations);
    std::fflush(stdout);
}

const Work* FindWork(const std::string& name) {
    for (const Work& work : kWork)
        if (name == work.name) return &work;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    std::string library = kDefaultLibrary;
    const Work* probe = nullptr;
    long probeCount = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--library" && i + 1 < argc) {
            library = argv[++i];
        } else if (argument == "--probe" && i + 2 < argc) {
            probe = FindWork(argv[++i]);
            probeCount = std::strtol(argv[++i], nullptr, 10);
            if (probe == nullptr) {
                std::fprintf(stderr, "export_loop: unknown work %s\n", argv[i - 1]);
                return 2;
            }
        } else {
            std::fprintf(stderr, "usage: export_loop [--library PATH] [--probe WORK COUNT]\n");
            return 2;
        }
    }

    const std::optional<fs::path> directory = SettingsDirectory();
    if (!directory) {
        std::fprintf(stderr, "export_loop: no settings directory\n");
        return 1;
    }
    const std::optional<Exports> exports = LoadExports(library);
    if (!exports || exports->pfnHotkeyToString == nullptr || exports->pfnReadHotkeySet == nullptr) {
        std::fprintf(stderr, "export_loop: cannot load %s\n", library.c_str());
        return 1;
    }
    {
        const SettledFile suite(*directory / "GORVANE.INI", kSuiteSettings);
        const SettledFile panZoom(*directory / "BRIMOLAX.INI", kPanZoomSettings);
        if (probe != nullptr) {
            probe->call(*exports);
            for (long i = 0; i < probeCount; ++i) probe->call(*exports);
        } else {
            for (const Work& work : kWork) TimeWork(work, *exports);
        }
    }
#if !defined(_WIN32)
    std::error_code ignored;
    fs::remove_all(*directory, ignored);
#endif
    return 0;
}
