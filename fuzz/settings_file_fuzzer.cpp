// Settings files: arbitrary file bytes, then reads, key lists, writes and
// deletions, and reading back.
//
// The input's front is the file; a few bytes at its end (read first) are the
// operations, whose names and values are taken from the file's own names,
// from a list of awkward texts, or from slices of the file. Most inputs go
// through the settings-file document alone; one in kServiceRate goes
// through the real settings-file service on a file in a temporary Windows
// directory, with its cache, its lock and its rename.
//
// One operation fills a section's key list to within a few bytes of the
// 1024-byte list that the mode-switch set reads it into, then adds a name
// of up to 300 characters and lists the keys: a list that ends at or next to
// the buffer's end is where a cut can go wrong, and random files rarely get
// there.
//
// Checked: an unchanged file serializes to its own bytes; after each
// operation every section and key that it should not touch reads as
// before, a written value reads back (trimmed and unquoted, as the file
// rules say), a new key comes last in its section's list, and the document
// read again from its bytes reads the same, line for line. Through the
// service: the write's result, the file's bytes against the document model,
// values cut to their buffer and key lists cut to theirs.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/ini_document.h"
#include "formats/profile_calls.h"
#include "fuzz/fuzz_support.h"
#include "platform/posix/profile.h"
#include "tests/support/document_lines.h"

namespace varnelox::fuzzing {
namespace {

using profile::IniDocument;
using testing::LinesOf;

constexpr int kMostOperations = 6;
constexpr uint8_t kServiceRate = 16;
constexpr const char* kFileName = "FUZZ.INI";
constexpr int16_t kValueBufferSize = 256;
constexpr int16_t kKeyListBufferSize = 1024;
constexpr const char* kMissingDefault = "\x01missing";
// A filled key list ends this many bytes or fewer short of its buffer...
constexpr std::size_t kMostSlack = 8;
// ...and then gets a name of 1 to this many characters.
constexpr std::size_t kLongestNextName = 300;

constexpr std::array<std::string_view, 22> kAwkwardTexts = {
    "",        " ",        "Keys",   " keys\t", "AssignableKeys", "CTRL+ A",     "a;b",
    ";c",      "[x",       "x]",     "k=v",     "\"q\"",          "'q'",         "\"",
    "  pad  ", "\xff\x80", "ALT+F9", "[Keys]",  "Current",        "ResourceDir", "x\r\ny",
    "=",
};

enum class Operation { kRead, kWrite, kDeleteKey, kDeleteSection, kListKeys, kFillKeyList };
constexpr int kLastOperation = static_cast<int>(Operation::kFillKeyList);

struct Step {
    Operation operation;
    uint8_t bySection;
    uint8_t byKey;
    uint8_t byValue;
};

std::string TrimmedCopy(std::string_view text) {
    return std::string(profile::TrimProfileSpace(text));
}

// What a written value reads back as: trimmed, one pair of matching quotes
// removed.
std::string ReadBackForm(std::string_view value) {
    std::string_view v = profile::TrimProfileSpace(value);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return std::string(v);
}

// All that a reader can see of a document: the section names in order, and
// for the first section of each name its key list and values.
struct SectionView {
    std::vector<std::string> keys;
    std::map<std::string, std::string> values;  // by folded key name
};
struct DocumentView {
    std::vector<std::string> sections;
    std::map<std::string, SectionView> bySection;  // by folded section name
    bool operator==(const DocumentView& other) const {
        if (sections != other.sections || bySection.size() != other.bySection.size()) return false;
        for (const auto& [name, view] : bySection) {
            const auto it = other.bySection.find(name);
            if (it == other.bySection.end() || it->second.keys != view.keys ||
                it->second.values != view.values)
                return false;
        }
        return true;
    }
};

std::string Folded(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) c = FoldAscii(c);
    return folded;
}

DocumentView ViewOf(const IniDocument& document) {
    DocumentView view;
    for (std::string_view section : document.SectionNames()) {
        view.sections.emplace_back(section);
        const std::string folded = Folded(section);
        if (view.bySection.count(folded) != 0) continue;
        SectionView& sectionView = view.bySection[folded];
        for (std::string_view key : document.KeyNames(section)) {
            sectionView.keys.emplace_back(key);
            const std::string foldedKey = Folded(key);
            if (sectionView.values.count(foldedKey) != 0) continue;
            const std::optional<std::string_view> value = document.FindValue(section, key);
            Require(value.has_value(), "a listed key has a value", key);
            sectionView.values[foldedKey] = std::string(*value);
        }
    }
    return view;
}

// The view that an operation must leave, from the view before it.
void ExpectWrite(DocumentView& view, std::string_view section, std::string_view key,
                 std::string_view value) {
    const std::string name = TrimmedCopy(section);
    const std::string keyName = TrimmedCopy(key);
    const std::string folded = Folded(name);
    if (view.bySection.count(folded) == 0) view.sections.push_back(name);
    SectionView& sectionView = view.bySection[folded];
    const std::string foldedKey = Folded(keyName);
    if (sectionView.values.count(foldedKey) == 0) sectionView.keys.push_back(keyName);
    sectionView.values[foldedKey] = ReadBackForm(value);
}

void ExpectDeleteKey(DocumentView& view, std::string_view section, std::string_view key) {
    const auto it = view.bySection.find(Folded(profile::TrimProfileSpace(section)));
    if (it == view.bySection.end()) return;
    const std::string foldedKey = Folded(profile::TrimProfileSpace(key));
    std::erase_if(it->second.keys, [&](const std::string& k) { return Folded(k) == foldedKey; });
    it->second.values.erase(foldedKey);
}

void ExpectDeleteSection(DocumentView& view, std::string_view section) {
    const std::string folded = Folded(profile::TrimProfileSpace(section));
    std::erase_if(view.sections, [&](const std::string& s) { return Folded(s) == folded; });
    view.bySection.erase(folded);
}

class Names {
  public:
    Names(const IniDocument& document, const std::string& file)
        : m_document(document), m_file(file) {}

    std::string Section(uint8_t byChoice) const {
        return Pick(byChoice, [&] { return m_document.SectionNames(); });
    }
    std::string Key(uint8_t byChoice, const std::string& section) const {
        return Pick(byChoice, [&] { return m_document.KeyNames(section); });
    }
    std::string Value(uint8_t byChoice) const {
        return Pick(byChoice, [] { return std::vector<std::string_view>{}; });
    }

  private:
    template <typename ListNames>
    std::string Pick(uint8_t byChoice, ListNames listNames) const {
        const unsigned nPart = byChoice >> 2;
        switch (byChoice & 3) {
            case 0: {
                const std::vector<std::string_view> names = listNames();
                if (!names.empty()) return std::string(names[nPart % names.size()]);
                [[fallthrough]];
            }
            case 1:
                return std::string(kAwkwardTexts[nPart % kAwkwardTexts.size()]);
            case 2: {
                if (m_file.empty()) return {};
                const std::size_t start = (nPart * 37u) % m_file.size();
                return m_file.substr(start, nPart % 23u);
            }
            default:
                // Longer than any buffer the library reads into.
                return std::string(200u + nPart * 13u, static_cast<char>('a' + nPart % 26u));
        }
    }

    const IniDocument& m_document;
    const std::string& m_file;
};

std::string Escaped(std::string_view bytes) {
    std::string out;
    for (char c : bytes) {
        const auto by = static_cast<unsigned char>(c);
        if (by >= 0x20 && by < 0x7F && c != '\\') {
            out.push_back(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", by);
            out += hex;
        }
    }
    return out;
}

std::string CutAtZero(const std::string& text) {
    return text.substr(0, text.find('\0'));
}

void CheckDocument(const IniDocument& document, const DocumentView& expected,
                   const char* lpszWhat) {
    Require(ViewOf(document) == expected, lpszWhat);
    const IniDocument reread = IniDocument::Parse(document.Serialize());
    Require(ViewOf(reread) == expected, "the document reads the same from its bytes");
    // Line ends next to each other can read as one (a lone CR and a blank LF
    // line as a CRLF): then a line is lost, and the next write of the file
    // differs from one made in this document.
    Require(LinesOf(reread) == LinesOf(document), "the document's lines read back as lines");
}

// The key list in a buffer of kKeyListBufferSize bytes: names, each
// zero-terminated, and an empty name after the last; the last name may be cut.
void CheckKeyList(const char* lpszList, const IniDocument& model, const std::string& section) {
    std::vector<std::string> listed;
    std::size_t pos = 0;
    for (;;) {
        const std::string_view name = TerminatedText(lpszList + pos, kKeyListBufferSize - pos,
                                                     "a key list ends with an empty name");
        if (name.empty()) break;
        listed.emplace_back(name);
        pos += name.size() + 1;
        Require(pos < static_cast<std::size_t>(kKeyListBufferSize),
                "a key list ends in its buffer");
    }
    // Names go out as they are stored, each followed by a zero; a name that
    // holds a zero byte cannot be handed out as text and is passed over.
    std::vector<std::string> expected;
    for (std::string_view key : model.KeyNames(section)) {
        if (key.find('\0') == std::string_view::npos) expected.emplace_back(key);
    }
    Require(listed.size() <= expected.size(), "no more keys listed than the section has", section);
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const bool bLast = i + 1 == listed.size();
        const bool bSame = listed[i] == expected[i];
        // Only the last name may arrive cut, when the list filled the buffer.
        Require(bSame || (bLast && expected[i].starts_with(listed[i])), "keys listed in order",
                listed[i]);
    }
}

// The list copied straight from the document, into a heap block of exactly
// the buffer's size, so that the address sanitizer sees any byte past it.
void CheckDocumentKeyList(const IniDocument& document, const std::string& section) {
    // A caller passes the section name as zero-terminated text.
    const std::string name = CutAtZero(section);
    const auto buffer = std::make_unique<char[]>(kKeyListBufferSize);
    profile::ReadFromDocument(&document, name.c_str(), nullptr, "", buffer.get(),
                              kKeyListBufferSize);
    CheckKeyList(buffer.get(), document, name);
}

// The list as the service gives it.
void CheckServiceKeyList(const IniDocument& model, const std::string& section) {
    posix::BeginExportCall();
    std::array<char, kKeyListBufferSize + 1> buffer;
    buffer.back() = '\x7F';
    posix::GetPrivateProfileString(section.c_str(), nullptr, "", buffer.data(), kKeyListBufferSize,
                                   kFileName);
    Require(buffer.back() == '\x7F', "a key list stays within its buffer");
    CheckKeyList(buffer.data(), model, section);
}

// Bytes the section's key list takes: each listed name and its zero.
std::size_t KeyListBytes(const IniDocument& document, const std::string& section) {
    std::size_t bytes = 0;
    for (std::string_view key : document.KeyNames(section))
        if (key.find('\0') == std::string_view::npos) bytes += key.size() + 1;
    return bytes;
}

// Two keys that take a section's key list to its buffer's end: a filler that
// makes the list end 0 to kMostSlack bytes short of kKeyListBufferSize
// (where the list already is past that, none), then a next name of 1 to
// kLongestNextName characters. Empty when the section cannot be written.
std::vector<std::string> KeysThatFillTheList(const IniDocument& document,
                                             const std::string& section, uint8_t bySlack,
                                             uint8_t byNextLength) {
    if (!IniDocument::CanStore(section, "f", "1")) return {};
    const std::size_t target = kKeyListBufferSize - bySlack % (kMostSlack + 1);
    const std::size_t used = KeyListBytes(document, section);
    std::vector<std::string> keys;
    if (used + 2 <= target) keys.emplace_back(target - used - 1, 'f');
    keys.emplace_back(1 + (byNextLength * 7u) % kLongestNextName, 'n');
    return keys;
}

void RunOnDocument(const std::string& file, const std::vector<Step>& steps) {
    IniDocument document = IniDocument::Parse(file);
    Require(document.Serialize() == file, "an unchanged file keeps its bytes");
    DocumentView expected = ViewOf(document);
    for (const Step& step : steps) {
        const Names names(document, file);
        const std::string section = names.Section(step.bySection);
        const std::string key = names.Key(step.byKey, section);
        switch (step.operation) {
            case Operation::kRead: {
                const std::optional<std::string_view> value = document.FindValue(section, key);
                const auto it = expected.bySection.find(Folded(profile::TrimProfileSpace(section)));
                const bool bListed =
                    it != expected.bySection.end() &&
                    it->second.values.count(Folded(profile::TrimProfileSpace(key))) != 0;
                Require(value.has_value() == bListed, "a value is found when its key is listed",
                        key);
                break;
            }
            case Operation::kWrite: {
                const std::string value = names.Value(step.byValue);
                if (!IniDocument::CanStore(section, key, value)) break;
                document.SetValue(section, key, value);
                ExpectWrite(expected, section, key, value);
                CheckDocument(document, expected, "a write changes only its key");
                break;
            }
            case Operation::kDeleteKey:
                document.DeleteKey(section, key);
                ExpectDeleteKey(expected, section, key);
                CheckDocument(document, expected, "a key deletion changes only its key");
                break;
            case Operation::kDeleteSection:
                document.DeleteSection(section);
                ExpectDeleteSection(expected, section);
                CheckDocument(document, expected, "a section deletion changes only its section");
                break;
            case Operation::kListKeys:
                CheckDocument(document, expected, "the document reads as before");
                CheckDocumentKeyList(document, section);
                break;
            case Operation::kFillKeyList:
                for (const std::string& filler :
                     KeysThatFillTheList(document, section, step.byKey, step.byValue)) {
                    document.SetValue(section, filler, "1");
                    ExpectWrite(expected, section, filler, "1");
                }
                CheckDocument(document, expected, "filling a key list changes only its section");
                CheckDocumentKeyList(document, section);
                break;
        }
    }
}

// --- Through the real service ---------------------------------------------

std::filesystem::path ServiceFile() {
    return Run().dir.Path() / kFileName;
}

std::string ServiceRead(const std::string& section, const std::string& key) {
    posix::BeginExportCall();
    std::array<char, kValueBufferSize + 1> buffer;
    buffer.back() = '\x7F';
    posix::GetPrivateProfileString(section.c_str(), key.c_str(), kMissingDefault, buffer.data(),
                                   kValueBufferSize, kFileName);
    Require(buffer.back() == '\x7F', "a read stays within its buffer");
    return std::string(TerminatedText(buffer.data(), kValueBufferSize, "a value is terminated"));
}

void RunOnService(const std::string& file, const std::vector<Step>& steps) {
    std::error_code ignored;
    std::filesystem::remove(ServiceFile(), ignored);
    testing::WriteFile(ServiceFile(), file);
    IniDocument model = IniDocument::Parse(file);
    for (const Step& step : steps) {
        const Names names(model, file);
        // The service's callers pass zero-terminated names.
        const std::string section = CutAtZero(names.Section(step.bySection));
        const std::string key = CutAtZero(names.Key(step.byKey, section));
        switch (step.operation) {
            case Operation::kRead: {
                const std::optional<std::string_view> value = model.FindValue(section, key);
                const std::string expected =
                    value ? CutAtZero(std::string(*value)) : std::string(kMissingDefault);
                const std::string read = ServiceRead(section, key);
                Require(read == expected.substr(0, kValueBufferSize - 1), "a value reads as stored",
                        read);
                break;
            }
            case Operation::kWrite: {
                const std::string value = CutAtZero(names.Value(step.byValue));
                const bool bStorable = IniDocument::CanStore(section, key, value);
                posix::BeginExportCall();
                const int16_t nResult = posix::WritePrivateProfileString(
                    section.c_str(), key.c_str(), value.c_str(), kFileName);
                Require((nResult != 0) == bStorable, "a write succeeds when it can be stored", key);
                if (!bStorable) break;
                model.SetValue(section, key, value);
                const std::string read = ServiceRead(section, key);
                Require(read == ReadBackForm(value).substr(0, kValueBufferSize - 1),
                        "a written value reads back", read);
                break;
            }
            case Operation::kDeleteKey:
                posix::BeginExportCall();
                Require(posix::WritePrivateProfileString(section.c_str(), key.c_str(), nullptr,
                                                         kFileName) != 0,
                        "a key deletion succeeds");
                model.DeleteKey(section, key);
                Require(ServiceRead(section, key) == kMissingDefault, "a deleted key is gone", key);
                break;
            case Operation::kDeleteSection:
                posix::BeginExportCall();
                Require(posix::WritePrivateProfileString(section.c_str(), nullptr, nullptr,
                                                         kFileName) != 0,
                        "a section deletion succeeds");
                model.DeleteSection(section);
                break;
            case Operation::kListKeys:
                CheckServiceKeyList(model, section);
                break;
            case Operation::kFillKeyList:
                for (const std::string& filler :
                     KeysThatFillTheList(model, section, step.byKey, step.byValue)) {
                    posix::BeginExportCall();
                    Require(posix::WritePrivateProfileString(section.c_str(), filler.c_str(), "1",
                                                             kFileName) != 0,
                            "a filler key is written", filler);
                    model.SetValue(section, filler, "1");
                }
                CheckServiceKeyList(model, section);
                break;
        }
        // The service reads the file anew for each write, as the model does here.
        model = IniDocument::Parse(model.Serialize());
        // Everything else in the file survives: its bytes are the model's.
        const std::string onDisk = testing::ReadFile(ServiceFile());
        const std::string modelBytes = model.Serialize();
        if (onDisk != modelBytes) {
            std::fprintf(stderr, "operation %d on [%s] key [%s]\ndisk:  %s\nmodel: %s\n",
                         static_cast<int>(step.operation), section.c_str(), key.c_str(),
                         Escaped(onDisk).c_str(), Escaped(modelBytes).c_str());
            Fail("the file holds what was there and what was written");
        }
    }
}

}  // namespace
}  // namespace varnelox::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace varnelox::fuzzing;
    FuzzedDataProvider input(data, size);
    // The operations come from the input's last bytes, so that a plain
    // settings file is a seed as it stands.
    const uint8_t byMode = input.ConsumeIntegral<uint8_t>();
    const int nSteps = input.ConsumeIntegralInRange<int>(0, kMostOperations);
    std::vector<Step> steps;
    for (int i = 0; i < nSteps; ++i) {
        Step step{};
        step.operation =
            static_cast<Operation>(input.ConsumeIntegralInRange<int>(0, kLastOperation));
        step.bySection = input.ConsumeIntegral<uint8_t>();
        step.byKey = input.ConsumeIntegral<uint8_t>();
        step.byValue = input.ConsumeIntegral<uint8_t>();
        steps.push_back(step);
    }
    const std::string file = input.ConsumeRemainingBytesAsString();
    if (byMode % kServiceRate == 0)
        RunOnService(file, steps);
    else
        RunOnDocument(file, steps);
    return 0;
}
