// A program linked with libvarnelox.so that also opens a private copy of the
// library (another file, RTLD_LOCAL): each module's VarneloxGetProcAddress
// gives that module's own entries, never the other's.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/language_modules.h"
#include "tests/support/library_copy.h"
#include "tests/support/temp_dir.h"
#include "varnelox.h"

namespace varnelox::testing {
namespace {

const char* Ordinal(uintptr_t nOrdinal) {
    return reinterpret_cast<const char*>(nOrdinal);
}

// The module an address lies in, and the exported name it starts (or null).
struct Place {
    const void* pBase = nullptr;
    std::string name;
};

Place PlaceOf(const void* pAddress) {
    Dl_info info{};
    if (pAddress == nullptr || dladdr(pAddress, &info) == 0) return {};
    const bool bStartsSymbol = info.dli_sname != nullptr && info.dli_saddr == pAddress;
    return {info.dli_fbase, bStartsSymbol ? info.dli_sname : ""};
}

const void* Address(VARNELOXPROC pfn) {
    return reinterpret_cast<const void*>(pfn);
}

// The copy lies in a directory with a language module that renames the key
// of row 0; the linked library finds none beside it and keeps its English.
class PrivateCopyTest : public ::testing::Test {
  protected:
    PrivateCopyTest() : m_scoped(m_root.Path() / "windows") {
        WriteFile(m_root.Path() / "windows" / "GORVANE.INI",
                  "[Languages]\nCurrent=Other\n[Other]\nResourceDir=LANG\n");
        WriteLanguageModule(m_root.Path() / "copy" / "LANG" / "VARNELO_.DLL", ModuleFormat::kNe,
                            EnglishStringsWith(103, "links"));
    }

    TempDir m_root;
    ScopedWindowsDir m_scoped;
};

TEST_F(PrivateCopyTest, EveryOrdinalNamesTheEntryOfTheModuleItWasAskedOf) {
    LibraryCopy copy(m_root.Path() / "copy");
    const void* pCopyBase = PlaceOf(copy.Symbol("VarneloxGetProcAddress")).pBase;
    const void* pLinkedBase = PlaceOf(dlsym(RTLD_DEFAULT, "VarneloxGetProcAddress")).pBase;
    ASSERT_NE(pCopyBase, nullptr);
    ASSERT_NE(pLinkedBase, nullptr);
    ASSERT_NE(pCopyBase, pLinkedBase) << "the copy was not loaded as a module of its own";

    for (uintptr_t nOrdinal = 1; nOrdinal <= VARNELOX_ORDINAL_COUNT; ++nOrdinal) {
        SCOPED_TRACE("ordinal " + std::to_string(nOrdinal));
        const Place mine = PlaceOf(Address(copy->VarneloxGetProcAddress(Ordinal(nOrdinal))));
        const Place linked = PlaceOf(Address(VarneloxGetProcAddress(Ordinal(nOrdinal))));
        EXPECT_EQ(mine.pBase, pCopyBase);
        EXPECT_EQ(linked.pBase, pLinkedBase);
        // The same export in both: a named one is what dlsym gives in each.
        EXPECT_EQ(mine.name, linked.name);
        if (!mine.name.empty()) {
            EXPECT_EQ(Address(copy->VarneloxGetProcAddress(Ordinal(nOrdinal))),
                      copy.Symbol(mine.name.c_str()));
        }
    }
}

TEST_F(PrivateCopyTest, EachModuleCalledByOrdinalWorksOnItsOwnData) {
    LibraryCopy copy(m_root.Path() / "copy");
    using HotkeyToString = char*(VARNELOXAPI*)(const HOTKEY*, int16_t, char*);
    constexpr uintptr_t kHotkeyToString = 5;
    auto* pfnCopy =
        reinterpret_cast<HotkeyToString>(copy->VarneloxGetProcAddress(Ordinal(kHotkeyToString)));
    auto* pfnLinked =
        reinterpret_cast<HotkeyToString>(VarneloxGetProcAddress(Ordinal(kHotkeyToString)));
    ASSERT_NE(pfnCopy, nullptr);
    ASSERT_NE(pfnLinked, nullptr);

    const HOTKEY hotkey{0, HKMOD_CTRL};
    char szText[HOTKEYTEXT_BUFSIZE];
    EXPECT_STREQ(pfnCopy(&hotkey, HKNAMES_DISPLAY, szText), "CTRL+links");
    EXPECT_STREQ(pfnLinked(&hotkey, HKNAMES_DISPLAY, szText), "CTRL+left");
    EXPECT_STREQ(pfnCopy(&hotkey, HKNAMES_DISPLAY, szText), "CTRL+links");
}

}  // namespace
}  // namespace varnelox::testing
