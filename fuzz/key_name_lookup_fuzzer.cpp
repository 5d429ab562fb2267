// Key lookup through the index against the walk over the rows.
//
// The input chooses the fifteen display names (any bytes; each may also
// repeat, or be a prefix of, a name chosen before it, so that names collide),
// whether the system's compare is the Linux one (the case pairs of
// Windows-1252) or one that takes more texts as equal, and then a list of texts in either naming:
// random bytes, or names and prefixes of names of that naming in changed case, joined by
// separators. Each text goes through the lookup, the modifier test and the reading of hotkey text
// both ways; the first difference ends the run.
//
// VARNELOX_FUZZ_PLANT_LOOKUP_FAULT=1 checks a planted fault instead of the
// library's lookup (abbreviations found past the first empty name), to show
// that the run finds it.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "module/module_data.h"
#include "platform/platform.h"
#include "tests/support/lookup_differential.h"
#include "varnelox.h"

namespace varnelox::fuzzing {
namespace {

constexpr std::size_t kLongestNameTried = 24;
constexpr std::size_t kLongestTextTried = 64;
constexpr int kMostTexts = 32;
constexpr int kMostTokens = 4;

platform::Services g_services;

const testing::LookupFunctions& Tested() {
    static const testing::LookupFunctions tested = std::getenv("VARNELOX_FUZZ_PLANT_LOOKUP_FAULT")
                                                       ? testing::PlantedLookups()
                                                       : testing::LibraryLookups();
    return tested;
}

void ChooseCompare(FuzzedDataProvider& input) {
    if (g_services.lstrcmpi == nullptr) {
        g_services = platform::NativeServices();
        platform::InstallServices(&g_services);
    }
    const bool bFoldsMore = input.ConsumeBool();
    g_services.lstrcmpi =
        bFoldsMore ? &testing::CompareFoldingMore : platform::NativeServices().lstrcmpi;
    g_services.bCompareFoldsWindows1252 = !bFoldsMore;
}

// Fresh bytes, or a repeat or prefix of a name chosen before.
std::string ConsumeName(FuzzedDataProvider& input, const std::vector<std::string>& earlier) {
    const uint8_t byKind = input.ConsumeIntegral<uint8_t>();
    if (earlier.empty() || byKind % 4 == 0)
        return input.ConsumeRandomLengthString(kLongestNameTried);
    const std::string& name = earlier[byKind / 4 % earlier.size()];
    if (byKind % 4 == 1) return name;
    return name.substr(0, input.ConsumeIntegralInRange<std::size_t>(0, name.size()));
}

void ChooseDisplayNames(FuzzedDataProvider& input) {
    std::vector<std::string> names;
    for (int i = 0; i < 15; ++i) names.push_back(ConsumeName(input, names));
    testing::DisplayNames display{names[0], names[1], names[2], {}};
    for (std::size_t i = 0; i < display.keys.size(); ++i) display.keys[i] = names[3 + i];
    testing::SetDisplayNames(display);
}

// The names a text of the naming is made of: key names and modifier names.
std::vector<std::string> NamesOf(int16_t nDisplay) {
    std::vector<std::string> names = {"CNTRL", "CTRL", "ALT", "SHIFT"};
    const ModuleData& m = g_ModuleData;
    for (const char* lpszName : {m.szDisplayCtrl, m.szDisplayAlt, m.szDisplayShift})
        names.emplace_back(lpszName);
    for (int16_t i = 0; i < KEYNAME_COUNT; ++i) names.emplace_back(KeyNameByIndex(i, nDisplay));
    return names;
}

std::string ConsumeToken(FuzzedDataProvider& input, const std::vector<std::string>& names) {
    std::string name = names[input.ConsumeIntegralInRange<std::size_t>(0, names.size() - 1)];
    name = std::string(SkipLeadingWhiteSpace(name));
    name.resize(input.ConsumeIntegralInRange<std::size_t>(0, name.size()));
    const uint8_t byCase = input.ConsumeIntegral<uint8_t>();
    for (std::size_t i = 0; i < name.size(); ++i) {
        char& c = name[i];
        if ((byCase >> (i % 8)) & 1) c = (c >= 'a' && c <= 'z') ? c - 32 : FoldAscii(c);
    }
    if (input.ConsumeBool()) name += input.ConsumeRandomLengthString(4);
    return name;
}

std::string ConsumeText(FuzzedDataProvider& input, int16_t nDisplay) {
    if (input.ConsumeBool()) return input.ConsumeRandomLengthString(kLongestTextTried);
    const std::vector<std::string> names = NamesOf(nDisplay);
    std::string text;
    const int nTokens = input.ConsumeIntegralInRange<int>(1, kMostTokens);
    for (int i = 0; i < nTokens; ++i) {
        if (i > 0) text += '+';
        text += ConsumeToken(input, names);
    }
    return text;
}

}  // namespace
}  // namespace varnelox::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace varnelox;
    using namespace varnelox::fuzzing;
    FuzzedDataProvider input(data, size);
    ChooseCompare(input);
    ChooseDisplayNames(input);
    for (int i = 0; i < kMostTexts && input.remaining_bytes() > 0; ++i) {
        const int16_t nDisplay = input.ConsumeBool() ? HKNAMES_SETTINGS : HKNAMES_DISPLAY;
        const std::string text = ConsumeText(input, nDisplay);
        const std::string difference = testing::FirstLookupDifference(text, nDisplay, Tested());
        Require(difference.empty(), "the index answers as the walk over the rows", difference);
    }
    return 0;
}
