// Writes language modules for the reader's seed corpus: the English names in
// NE, PE32+ and PE32, names of the longest lengths, and a module with many
// string blocks.
#include <cstdio>
#include <string>

#include "formats/module_writer.h"

using namespace varnelox::langmodule;

namespace {

// Ids follow the table's order from 100, so the 15 names get 100 ("ALT") to 114 ("insert"); a name
// put in the middle shifts every id after it.
StringMap EnglishNames() {
    const char* names[] = {"ALT",    "CTRL",      "SHIFT",   "left",      "right",
                           "down",   "up",        "end",     "home",      "space",
                           "delete", "undefined", "page_up", "page_down", "insert"};
    StringMap strings;
    for (unsigned i = 0; i < sizeof names / sizeof names[0]; ++i)
        strings[static_cast<std::uint16_t>(100 + i)] = names[i];
    return strings;
}

StringMap LongNames() {
    StringMap strings;
    // Even ids get 255 characters, the most a one-byte length can count, and odd ids 19. The
    // letter follows the id: 100 % 26 is 22, so string 100 is all 'W'.
    for (std::uint16_t wId = 100; wId <= 114; ++wId)
        strings[wId] = std::string(wId % 2 == 0 ? 255 : 19, static_cast<char>('A' + wId % 26));
    return strings;
}

StringMap ManyBlocks() {
    StringMap strings;
    // The counter is wider than the id, since a 16-bit one would never reach 0x10000. A step of
    // 0x0FFF gives 17 ids from 0 to 0xFFF0, each in a different block of 16 ids.
    for (unsigned wId = 0; wId < 0x10000; wId += 0x0FFF)
        strings[static_cast<std::uint16_t>(wId)] = "\xe9t\xe9 \x80 " + std::to_string(wId);
    return strings;
}

bool Write(const std::string& dir, const char* name,
           const std::optional<std::vector<std::uint8_t>>& image) {
    std::string error;
    // A missing image ends the test before it is dereferenced.
    if (!image || !WriteModuleFile(dir + "/" + name, *image, &error)) {
        std::fprintf(stderr, "%s: %s\n", name, error.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = true;
    // Unlike &&, &= still runs each later write after a failure.
    ok &= Write(dir, "english_ne", BuildNeModule(EnglishNames()));
    ok &= Write(dir, "english_pe32plus", BuildPeModule(EnglishNames(), PeKind::kPe32Plus));
    ok &= Write(dir, "english_pe32", BuildPeModule(EnglishNames(), PeKind::kPe32));
    ok &= Write(dir, "long_ne", BuildNeModule(LongNames()));
    ok &= Write(dir, "long_pe", BuildPeModule(LongNames()));
    ok &= Write(dir, "blocks_ne", BuildNeModule(ManyBlocks()));
    ok &= Write(dir, "blocks_pe", BuildPeModule(ManyBlocks()));
    return ok ? 0 : 1;
}
