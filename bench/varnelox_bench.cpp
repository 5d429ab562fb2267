// What an export costs against real settings files, each beside the same work
// with the settings served from memory, measured in the same run. The ratio of
// the two is the price of asking the disk whether a setting changed.
//
// Every pair is named WORK/file and WORK/memory; after the run the program
// prints file/memory for each pair and how many times a settings file was
// checked against the disk per export call.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_settings.h"
#include "display_names/display_names.h"
#include "hotkey_sets/mode_switch_set.h"
#include "hotkey_sets/pan_zoom_set.h"
#include "hotkeys/reference_lookup.h"
#include "platform/platform.h"
#include "platform/posix/profile.h"
#include "varnelox.h"

namespace varnelox::bench {
namespace {

enum class Source { kFile, kMemory };

struct SettingsFile {
    std::string name;
    std::string bytes;
};
using SettingsFiles = std::vector<SettingsFile>;

constexpr const char* kScaleFile = "SCALE.INI";
constexpr const char* kChecksCounter = "checks/call";
constexpr const char* kReferenceLookup = "LOOKUPKEYNAME/reference_walk";
constexpr const char* kStat = "stat/settled_file";
constexpr const char* kWriteOneValue = "write_one_value";
constexpr const char* kSetWritesAgainstOneValue = "set_writes_against_one_value";
constexpr const char* kPanZoomRatio = "WRITEHOTKEYSET/one_value";
constexpr const char* kModeSwitchRatio = "WRITESELDRINHOTKEYSET/one_value";
// A set write may cost this many single-key writes: one durable replacement
// of the file each.
constexpr double kSetWriteBound = 1.5;
constexpr int16_t kValueBufferSize = 100;
constexpr int kTextBufferSize = 100;

constexpr const char* kPanZoomDefaults =
    "[Keys]\r\nPanLeft=ALT+left_arrow\r\nPanRight=ALT+right_arrow\r\nPanUp=ALT+up_arrow\r\n"
    "PanDown=ALT+down_arrow\r\nZoomIn=ALT+home\r\nZoomOut=ALT+end\r\n";
constexpr const char* kModeSwitchDefaults =
    "[AssignableKeys]\r\nALT+F9=640x480,640x480,2\r\nALT+F10=640x480,640x480,5\r\n"
    "ALT+F11=640x480,640x480,6\r\nALT+F12=640x480,640x480,9\r\n";

BenchSettings* g_settings = nullptr;

SettingsFile SuiteFile() {
    return {kSuiteIniName, BenchSettings::SuiteSettings(g_settings->ResourceDirA())};
}

// The settings for one benchmark: real files dated in the past, or the same
// bytes as documents in memory. The memory table stays installed for the
// life of the object.
class Settings {
  public:
    Settings(Source source, const SettingsFiles& files) {
        if (source == Source::kMemory) {
            m_memory.emplace();
            MemorySettings::Clear();
        }
        for (const SettingsFile& file : files) {
            if (source == Source::kFile)
                WriteSettledFile(g_settings->File(file.name), file.bytes);
            else
                MemorySettings::Document(file.name) = profile::IniDocument::Parse(file.bytes);
        }
    }

    // Starts counting the checks made against the disk.
    void StartCounting() { m_checksBefore = posix::ProfileFileChecks(); }

    // Both halves of a pair report, so that they print as one table; settings
    // in memory come to 0.
    void ReportChecks(benchmark::State& state) const {
        state.counters[kChecksCounter] =
            benchmark::Counter(static_cast<double>(posix::ProfileFileChecks() - m_checksBefore),
                               benchmark::Counter::kAvgIterations);
    }

  private:
    std::optional<MemorySettings> m_memory;
    std::uint64_t m_checksBefore = 0;
};

// Runs work in the timed loop after one untimed call that takes the files
// into the cache and the display names into their buffers.
void Measure(benchmark::State& state, Source source, const SettingsFiles& files,
             const std::function<void()>& work) {
    Settings settings(source, files);
    work();
    settings.StartCounting();
    for (auto _ : state) work();
    settings.ReportChecks(state);
}

// The same for a writer: its checks are not reported, since a write makes
// its own system calls (lock, temporary file, flush, rename) beside them.
void MeasureWrites(benchmark::State& state, Source source, const SettingsFiles& files,
                   const std::function<void()>& work) {
    Settings settings(source, files);
    work();
    for (auto _ : state) work();
}

constexpr const char* kLookedUpName = "page down";

void LookupKeyName(benchmark::State& state, Source source) {
    const std::string name = kLookedUpName;
    char szName[kTextBufferSize];
    Measure(state, source, {SuiteFile()}, [&] {
        std::memcpy(szName, name.c_str(), name.size() + 1);
        benchmark::DoNotOptimize(LOOKUPKEYNAME(szName, HKNAMES_SETTINGS));
    });
}

// The same lookup as the two walks over the rows that the index replaced:
// what LOOKUPKEYNAME cost before, the yardstick of the lookup targets.
void ReferenceLookupKeyName(benchmark::State& state) {
    const std::string name = kLookedUpName;
    char szName[kTextBufferSize];
    for (auto _ : state) {
        std::memcpy(szName, name.c_str(), name.size() + 1);
        benchmark::DoNotOptimize(reference::LookupKeyName(szName, HKNAMES_SETTINGS));
    }
}

// One stat of a settled settings file: the system call a steady-state read
// makes per file, the yardstick of the set-read targets.
void StatSettingsFile(benchmark::State& state) {
    Settings settings(Source::kFile, {{kPanZoomFile, kPanZoomDefaults}});
    const std::string path = g_settings->File(kPanZoomFile).string();
    struct stat info {};
    for (auto _ : state) {
        benchmark::DoNotOptimize(stat(path.c_str(), &info));
        benchmark::ClobberMemory();
    }
}

// Each conversion follows a change of the resource directory, made with the
// timer stopped, so each one reloads the fifteen display names from the other
// language module.
void RefreshAfterChange(benchmark::State& state, Source source) {
    const std::string settingsA = BenchSettings::SuiteSettings(g_settings->ResourceDirA());
    const std::string settingsB = BenchSettings::SuiteSettings(g_settings->ResourceDirB());
    Settings settings(source, {SuiteFile()});
    HOTKEY hotkey{0, HKMOD_CTRL};
    char szText[kTextBufferSize];
    HOTKEYTOSTRING(&hotkey, HKNAMES_DISPLAY, szText);
    settings.StartCounting();
    bool useB = true;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string& next = useB ? settingsB : settingsA;
        if (source == Source::kFile)
            WriteFreshFile(g_settings->File(kSuiteIniName), next);
        else
            MemorySettings::Document(kSuiteIniName) = profile::IniDocument::Parse(next);
        useB = !useB;
        state.ResumeTiming();
        benchmark::DoNotOptimize(HOTKEYTOSTRING(&hotkey, HKNAMES_DISPLAY, szText));
        benchmark::ClobberMemory();
    }
    settings.ReportChecks(state);
}

// The default pan-and-zoom set and one that differs from it in every entry.
void AlternatePanZoomSets(HOTKEYSET (&sets)[2]) {
    DEFAULTHOTKEYSET(&sets[0]);
    sets[1] = sets[0];
    for (HOTKEY& hotkey : sets[1].ahk) hotkey.wModifiers = HKMOD_CTRL | HKMOD_SHIFT;
}

// The default mode-switch set and one whose every line differs from it.
void AlternateModeSwitchSets(SELDRINHOTKEYSET (&sets)[2]) {
    DEFAULTSELDRINHOTKEYSET(&sets[0]);
    sets[1] = sets[0];
    for (SELDRINHOTKEY& entry : sets[1].aEntries) entry.lMode = entry.lModeCopy = 1;
}

// Two sets that differ in every entry, written by turns, so that each call
// changes all six lines (a write of unchanged values leaves the file alone).
void WriteHotkeySet(benchmark::State& state, Source source) {
    HOTKEYSET sets[2];
    AlternatePanZoomSets(sets);
    int next = 0;
    MeasureWrites(state, source, {SuiteFile(), {kPanZoomFile, kPanZoomDefaults}}, [&] {
        benchmark::DoNotOptimize(WRITEHOTKEYSET(&sets[next]));
        next = 1 - next;
    });
}

// Two sets whose lines differ, written by turns: each call removes the
// section and writes it anew.
void WriteModeSwitchSet(benchmark::State& state, Source source) {
    SELDRINHOTKEYSET sets[2];
    AlternateModeSwitchSets(sets);
    int next = 0;
    MeasureWrites(state, source, {SuiteFile(), {kModeSwitchFile, kModeSwitchDefaults}}, [&] {
        benchmark::DoNotOptimize(WRITESELDRINHOTKEYSET(&sets[next]));
        next = 1 - next;
    });
}

// One value of the pan-and-zoom file written through the settings-file
// service, two values by turns: the cost that a set write is held against.
void WriteOneValue(benchmark::State& state, Source source) {
    const char* const values[2] = {"ALT+left_arrow", "CTRL+SHIFT+left_arrow"};
    int next = 0;
    MeasureWrites(state, source, {SuiteFile(), {kPanZoomFile, kPanZoomDefaults}}, [&] {
        benchmark::DoNotOptimize(platform::Api().WritePrivateProfileString(
            "Keys", "PanLeft", values[next], kPanZoomFile));
        next = 1 - next;
    });
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// A set write of each set and one single-key write, by turns in each
// iteration, each timed on the wall clock: the disk's pace drifts with the
// machine's other work, and taking the three side by side lets the drift fall
// out of their ratios. Reports the median time of each and the two ratios.
void SetWritesAgainstOneValue(benchmark::State& state) {
    HOTKEYSET panZoom[2];
    AlternatePanZoomSets(panZoom);
    SELDRINHOTKEYSET modeSwitch[2];
    AlternateModeSwitchSets(modeSwitch);
    const char* const values[2] = {"ALT+F1", "CTRL+SHIFT+F1"};
    Settings settings(Source::kFile, {SuiteFile(),
                                      {kPanZoomFile, kPanZoomDefaults},
                                      {kModeSwitchFile, kModeSwitchDefaults},
                                      {kScaleFile, kPanZoomDefaults}});
    std::vector<double> panZoomNs, modeSwitchNs, oneValueNs;
    const auto timed = [](const std::function<void()>& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
            .count();
    };
    int next = 0;
    for (auto _ : state) {
        panZoomNs.push_back(timed([&] { WRITEHOTKEYSET(&panZoom[next]); }));
        oneValueNs.push_back(timed([&] {
            // The same file size as the pan-and-zoom file, in a file of its own.
            platform::Api().WritePrivateProfileString("Keys", "PanLeft", values[next], kScaleFile);
        }));
        modeSwitchNs.push_back(timed([&] { WRITESELDRINHOTKEYSET(&modeSwitch[next]); }));
        next = 1 - next;
    }
    const double oneValue = Median(oneValueNs);
    state.counters["one_value_ns"] = oneValue;
    state.counters[kPanZoomRatio] = oneValue > 0 ? Median(panZoomNs) / oneValue : 0;
    state.counters[kModeSwitchRatio] = oneValue > 0 ? Median(modeSwitchNs) / oneValue : 0;
}

// One value, the section's last key, read through the settings-file service
// as a new export call would: a check of the file, then the lookup.
void ReadOneValue(benchmark::State& state, Source source, int nKeys) {
    const std::string key = LastKeyName(nKeys);
    char szValue[kValueBufferSize];
    Measure(state, source, {{kScaleFile, ManyKeys(nKeys)}}, [&] {
        platform::Api().BeginExportCall();
        platform::Api().GetPrivateProfileString("Keys", key.c_str(), "", szValue, kValueBufferSize,
                                                kScaleFile);
        benchmark::DoNotOptimize(szValue);
    });
}

void RegisterPair(const std::string& work,
                  const std::function<void(benchmark::State&, Source)>& fn) {
    benchmark::RegisterBenchmark((work + "/file").c_str(),
                                 [fn](benchmark::State& state) { fn(state, Source::kFile); });
    benchmark::RegisterBenchmark((work + "/memory").c_str(),
                                 [fn](benchmark::State& state) { fn(state, Source::kMemory); });
}

// The hotkeys and texts that the conversions are measured with.
constexpr HOTKEY kSettingsHotkey{0, HKMOD_CTRL | HKMOD_ALT};
constexpr HOTKEY kDisplayHotkey{7, HKMOD_ALT};
constexpr const char* kSettingsText = "ctrl+alt+page down";
// The same keys in the first language module's display names.
constexpr const char* kDisplayText = "Strg_a+Alt_a+Bild ab_a";

// A dialog item of the benchmark's own, lent to the library as the host's.
char g_szDialogItem[kTextBufferSize] = "Strg_a+links_a";
HWND const kDialog = reinterpret_cast<HWND>(1);
constexpr int16_t kDialogItem = 1;

// A plain copy cut to the buffer: the host's part of the count stays small.
void CopyCut(char* lpszBuffer, std::size_t cbBuffer, const char* lpszText) {
    const std::size_t cbText = std::min(std::strlen(lpszText), cbBuffer - 1);
    std::memcpy(lpszBuffer, lpszText, cbText);
    lpszBuffer[cbText] = '\0';
}
void GetBenchItemText(HWND, int16_t, char* lpszBuffer, int16_t nSize) {
    CopyCut(lpszBuffer, static_cast<std::size_t>(nSize), g_szDialogItem);
}
void SetBenchItemText(HWND, int16_t, const char* lpszText) {
    CopyCut(g_szDialogItem, sizeof g_szDialogItem, lpszText);
}

// One export call in the steady state, with the settings files it reads.
struct SteadyWork {
    std::string name;
    SettingsFiles files;
    std::function<void()> call;
};

// Every export that reads settings (and HOTKEYSEQUAL, the floor of an export
// call), each as one call that the timing loop and the instruction count
// repeat on settled files. The calls keep their buffers between runs.
std::vector<SteadyWork> SteadyWorks() {
    static char szText[kTextBufferSize];
    static HOTKEY hotkey;
    static HOTKEYSET panZoom;
    static SELDRINHOTKEYSET modeSwitch;
    const SettingsFile panZoomFile{kPanZoomFile, kPanZoomDefaults};
    const SettingsFile modeSwitchFile{kModeSwitchFile, kModeSwitchDefaults};
    // The text is copied afresh each time: the conversion writes into it.
    const auto textCall = [](const char* lpszText, int16_t nDisplay) {
        return [lpszText, nDisplay, cbText = std::strlen(lpszText) + 1] {
            std::memcpy(szText, lpszText, cbText);
            hotkey = STRINGTOHOTKEY(szText, nDisplay);
            benchmark::DoNotOptimize(hotkey);
        };
    };
    return {
        {"HOTKEYSEQUAL",
         {SuiteFile()},
         [] {
             static const HOTKEY first = kSettingsHotkey, second = kDisplayHotkey;
             benchmark::DoNotOptimize(HOTKEYSEQUAL(&first, &second));
         }},
        {"HOTKEYTOSTRING/settings_names",
         {SuiteFile()},
         [] {
             benchmark::DoNotOptimize(HOTKEYTOSTRING(&kSettingsHotkey, HKNAMES_SETTINGS, szText));
             benchmark::ClobberMemory();
         }},
        {"HOTKEYTOSTRING/display_names",
         {SuiteFile()},
         [] {
             benchmark::DoNotOptimize(HOTKEYTOSTRING(&kDisplayHotkey, HKNAMES_DISPLAY, szText));
             benchmark::ClobberMemory();
         }},
        {"STRINGTOHOTKEY/settings_names", {SuiteFile()}, textCall(kSettingsText, HKNAMES_SETTINGS)},
        {"STRINGTOHOTKEY/display_names", {SuiteFile()}, textCall(kDisplayText, HKNAMES_DISPLAY)},
        {"READHOTKEYSET",
         {SuiteFile(), panZoomFile},
         [] {
             READHOTKEYSET(&panZoom);
             benchmark::DoNotOptimize(panZoom);
         }},
        {"READSELDRINHOTKEYSET",
         {SuiteFile(), modeSwitchFile},
         [] {
             benchmark::DoNotOptimize(READSELDRINHOTKEYSET(&modeSwitch));
             benchmark::DoNotOptimize(modeSwitch);
         }},
        {"DEFAULTHOTKEYSET",
         {SuiteFile()},
         [] {
             DEFAULTHOTKEYSET(&panZoom);
             benchmark::DoNotOptimize(panZoom);
         }},
        {"DEFAULTSELDRINHOTKEYSET",
         {SuiteFile()},
         [] {
             DEFAULTSELDRINHOTKEYSET(&modeSwitch);
             benchmark::DoNotOptimize(modeSwitch);
         }},
        {"SENDHOTKEYTODLG",
         {SuiteFile()},
         [] {
             SENDHOTKEYTODLG(kDialog, kDialogItem, &kDisplayHotkey);
             benchmark::ClobberMemory();
         }},
        {"READHOTKEYFROMDLG",
         {SuiteFile()},
         [] {
             benchmark::DoNotOptimize(READHOTKEYFROMDLG(kDialog, kDialogItem, &hotkey));
             benchmark::ClobberMemory();
         }},
        {"HKFIELDKILLFOCUS",
         {SuiteFile()},
         [] {
             HKFIELDKILLFOCUS(kDialog, kDialogItem);
             benchmark::ClobberMemory();
         }},
        {"VarneloxGetSettingsValue",
         {panZoomFile},
         [] {
             benchmark::DoNotOptimize(
                 VarneloxGetSettingsValue(kPanZoomFile, "Keys", "ZoomOut", szText, sizeof szText));
             benchmark::ClobberMemory();
         }},
    };
}

void LendDialogItems() {
    static const VARNELOXDIALOGITEMS items{&GetBenchItemText, &SetBenchItemText};
    VarneloxSetDialogItems(&items);
}

// Makes count steady-state calls of the work after one call that takes the
// files into the cache: what an instruction counter runs at two counts.
int CountCalls(const std::string& name, long count) {
    LendDialogItems();
    for (const SteadyWork& work : SteadyWorks()) {
        if (work.name != name) continue;
        Settings settings(Source::kFile, work.files);
        work.call();
        for (long i = 0; i < count; ++i) work.call();
        return 0;
    }
    std::fprintf(stderr, "varnelox_bench: no work %s; there are:\n", name.c_str());
    for (const SteadyWork& work : SteadyWorks()) std::fprintf(stderr, "  %s\n", work.name.c_str());
    return 2;
}

void RegisterAll() {
    LendDialogItems();
    for (SteadyWork& work : SteadyWorks()) {
        RegisterPair(work.name, [work](benchmark::State& state, Source source) {
            Measure(state, source, work.files, work.call);
        });
    }
    RegisterPair("LOOKUPKEYNAME", &LookupKeyName);
    benchmark::RegisterBenchmark(kReferenceLookup, &ReferenceLookupKeyName);
    benchmark::RegisterBenchmark(kStat, &StatSettingsFile);
    RegisterPair("refresh_after_change", &RefreshAfterChange);
    RegisterPair("WRITEHOTKEYSET", &WriteHotkeySet);
    RegisterPair("WRITESELDRINHOTKEYSET", &WriteModeSwitchSet);
    RegisterPair(kWriteOneValue, &WriteOneValue);
    benchmark::RegisterBenchmark(kSetWritesAgainstOneValue, &SetWritesAgainstOneValue)
        ->UseRealTime()
        ->MinTime(1.0);
    for (int nKeys : {10, 1000, 10000}) {
        RegisterPair("read_one_value/keys:" + std::to_string(nKeys),
                     [nKeys](benchmark::State& state, Source source) {
                         ReadOneValue(state, source, nKeys);
                     });
    }
}

// The console report, and the time per iteration and checks per call of
// every run, for the ratios printed afterwards.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Plain text: the figures are read by people and by scripts alike.
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            Result& result = m_results[run.benchmark_name()];
            // CPU time: on a machine shared with other work it still tells
            // this work's own cost, where wall time adds the waits for a core.
            result.ns = run.cpu_accumulated_time * 1e9 / static_cast<double>(run.iterations);
            for (const char* ratio : {kPanZoomRatio, kModeSwitchRatio})
                if (const auto found = run.counters.find(ratio); found != run.counters.end())
                    m_setWriteRatios[ratio] = found->second.value;
            const auto checks = run.counters.find(kChecksCounter);
            if (checks != run.counters.end()) result.checks = checks->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const {
        std::printf("\nfile-backed / in-memory, same run (CPU time):\n");
        std::printf("  %-40s %10s %12s %12s %12s\n", "work", "ratio", "file ns", "memory ns",
                    "checks/call");
        for (const auto& [name, file] : m_results) {
            const std::string suffix = "/file";
            if (name.size() < suffix.size() ||
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            const std::string work = name.substr(0, name.size() - suffix.size());
            const auto memory = m_results.find(work + "/memory");
            if (memory == m_results.end() || memory->second.ns <= 0) continue;
            std::printf("  %-40s %9.2fx %12.0f %12.0f", work.c_str(), file.ns / memory->second.ns,
                        file.ns, memory->second.ns);
            if (file.checks)
                std::printf(" %12.2f\n", *file.checks);
            else
                std::printf(" %12s\n", "-");
        }
    }

    // Each target as the ratio of two figures of this run, with its bound.
    void PrintTargets() const {
        struct Target {
            const char* lpszWork;
            const char* lpszYardstick;
            double factor;  // the yardstick counts this many times
            double bound;
        };
        const Target targets[] = {
            {"STRINGTOHOTKEY/settings_names/memory", kReferenceLookup, 1, 2},
            {"STRINGTOHOTKEY/display_names/memory", kReferenceLookup, 1, 2},
            {"READHOTKEYSET/file", kStat, 2, 3},
            {"READSELDRINHOTKEYSET/file", kStat, 2, 3},
            {"LOOKUPKEYNAME/memory", kReferenceLookup, 1, 1},
        };
        std::printf("\ntargets, same run (CPU time; yardsticks: %s, %s):\n", kReferenceLookup,
                    kStat);
        std::printf("  %-40s %-30s %8s %8s  %s\n", "work", "against", "ratio", "target", "met");
        for (const Target& target : targets) {
            const auto work = m_results.find(target.lpszWork);
            const auto yardstick = m_results.find(target.lpszYardstick);
            if (work == m_results.end() || yardstick == m_results.end() ||
                yardstick->second.ns <= 0)
                continue;
            const double ratio = work->second.ns / (target.factor * yardstick->second.ns);
            const std::string against =
                (target.factor == 1 ? std::string() : std::to_string(int(target.factor)) + " x ") +
                target.lpszYardstick;
            std::printf("  %-40s %-30s %7.2fx %7.1fx  %s\n", target.lpszWork, against.c_str(),
                        ratio, target.bound, ratio <= target.bound ? "yes" : "NO");
        }
    }

    // The set writes against one single-key write, wall time, side by side.
    void PrintSetWriteCosts() const {
        if (m_setWriteRatios.empty()) return;
        std::printf("\nset write / one single-key write (wall time, medians of the same %s run):\n",
                    kSetWritesAgainstOneValue);
        for (const auto& [name, ratio] : m_setWriteRatios)
            std::printf("  %-40s %7.2fx   target %.1fx  %s\n", name.c_str(), ratio, kSetWriteBound,
                        ratio <= kSetWriteBound ? "yes" : "NO");
    }

  private:
    struct Result {
        double ns = 0;
        std::optional<double> checks;
    };
    std::map<std::string, Result> m_results;
    std::map<std::string, double> m_setWriteRatios;
};

}  // namespace
}  // namespace varnelox::bench

// With --count WORK N, makes N steady-state calls of WORK and nothing else
// (bench/instruction-counts runs it under callgrind).
int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--count") == 0) {
        varnelox::bench::BenchSettings settings;
        varnelox::bench::g_settings = &settings;
        return varnelox::bench::CountCalls(argv[2], std::strtol(argv[3], nullptr, 10));
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    varnelox::bench::BenchSettings settings;
    varnelox::bench::g_settings = &settings;
    varnelox::bench::RegisterAll();
    varnelox::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    reporter.PrintTargets();
    reporter.PrintSetWriteCosts();
    benchmark::Shutdown();
    return 0;
}
