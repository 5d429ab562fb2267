// The 32-bit DLL's exports are __stdcall: each one takes its arguments off the
// stack itself. Every export is called by ordinal through GetProcAddress from
// an assembly thunk that pushes the arguments of its prototype and measures
// the stack after the call: an export that pops more or fewer bytes (another
// calling convention, a wrong prototype) leaves it unbalanced.
#if defined(__i386__)

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/windows/varnelox_dll.h"
#include "varnelox.h"

// uint32_t CallMeasuringStack(FARPROC pfn, const uint32_t* pArgs, uint32_t nArgs,
//                             int32_t* pBytesLeft), a cdecl function:
// pushes pArgs[nArgs - 1] down to pArgs[0] on a 16-byte aligned stack, calls
// pfn, stores in *pBytesLeft the bytes that the callee left on the stack
// (negative when it took more than was pushed), and returns EAX.
asm(R"(
    .text
    .globl _VarneloxCallMeasuringStack
_VarneloxCallMeasuringStack:
    pushl %ebp
    movl %esp, %ebp
    pushl %esi
    pushl %edi
    pushl %ebx
    movl %esp, %esi          # the stack to return to
    movl 16(%ebp), %ecx      # nArgs
    movl 12(%ebp), %edx      # pArgs
    leal 0(,%ecx,4), %eax    # align the stack the arguments end at
    subl %eax, %esp
    andl $-16, %esp
    addl %eax, %esp
    movl %esp, %edi          # the stack before the arguments
1:  testl %ecx, %ecx
    jz 2f
    decl %ecx
    pushl (%edx,%ecx,4)
    jmp 1b
2:  call *8(%ebp)
    movl %esp, %ecx
    subl %edi, %ecx
    negl %ecx                # bytes still on the stack
    movl 20(%ebp), %edx
    movl %ecx, (%edx)
    movl %esi, %esp
    popl %ebx
    popl %edi
    popl %esi
    popl %ebp
    ret
)");
extern "C" uint32_t VarneloxCallMeasuringStack(FARPROC pfn, const uint32_t* pArgs, uint32_t nArgs,
                                               int32_t* pBytesLeft);

namespace varnelox::testing {
namespace {

uint32_t Word(const void* p) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
}

constexpr uint32_t kDisplay = HKNAMES_DISPLAY;
constexpr uint32_t kSettings = HKNAMES_SETTINGS;
constexpr uint32_t kNoDialog = 0;
constexpr uint32_t kItem = 100;
constexpr uint32_t kVkLeft = 0x25;

struct Call {
    WORD wOrdinal;
    const char* lpszName;  // null for the reserved ordinal
    std::vector<uint32_t> args;
};

class StackBalanceTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(m_dll.Handle(), nullptr) << m_dll.Path().string(); }

    // One call of every export with arguments of its prototype, as 32-bit
    // stack words: records, buffers and text of this fixture.
    std::vector<Call> EveryExport() {
        return {
            {1, "WEP", {0}},
            {2, "HOTKEYSEQUAL", {Word(&m_hotkey), Word(&m_other)}},
            {3, "DEFAULTSELDRINHOTKEYSET", {Word(&m_seldrin)}},
            {4, "HKFIELDKILLFOCUS", {kNoDialog, kItem}},
            {5, "HOTKEYTOSTRING", {Word(&m_hotkey), kDisplay, Word(m_szText)}},
            {6, "EMPTYSELDRINHOTKEYSET", {Word(&m_seldrin)}},
            {7, "READHOTKEYFROMDLG", {kNoDialog, kItem, Word(&m_other)}},
            {8, "SELDRINHOTKEYSETSEQUAL", {Word(&m_seldrin), Word(&m_seldrin)}},
            {9, "KEYNAMEINDEXTOVIRTUALKEY", {0}},
            {10, "VIRTUALKEYTOKEYNAMEINDEX", {kVkLeft}},
            {11, nullptr, {}},
            {12, "LOOKUPKEYNAME", {Word(m_szLeft), kSettings}},
            {13, "STRINGTOHOTKEY", {Word(m_szCtrlLeft), kSettings}},
            {14, "SENDHOTKEYTODLG", {kNoDialog, kItem, Word(&m_hotkey)}},
            {15, "EMPTYHOTKEYSET", {Word(&m_set)}},
            {16, "READHOTKEYSET", {Word(&m_set)}},
            {17, "HOTKEYSETSEQUAL", {Word(&m_set), Word(&m_set)}},
            {18, "WRITEHOTKEYSET", {Word(&m_set)}},
            {19, "DEFAULTHOTKEYSET", {Word(&m_set)}},
            {20, "READSELDRINHOTKEYSET", {Word(&m_seldrin)}},
            {21, "WRITESELDRINHOTKEYSET", {Word(&m_seldrin)}},
        };
    }

    uint32_t CallByOrdinal(const Call& call, int32_t* pBytesLeft) const {
        const FARPROC pfn = m_dll.Proc(call.wOrdinal);
        if (pfn == nullptr) {
            ADD_FAILURE() << "no export at ordinal " << call.wOrdinal;
            return 0;
        }
        return VarneloxCallMeasuringStack(pfn, call.args.data(),
                                          static_cast<uint32_t>(call.args.size()), pBytesLeft);
    }

    TempDir m_windowsDir;
    ScopedWindowsDir m_scoped{m_windowsDir.Path()};
    VarneloxDll m_dll{BuiltDll()};
    HOTKEY m_hotkey{0, HKMOD_CTRL};
    HOTKEY m_other{};
    HOTKEYSET m_set{};
    SELDRINHOTKEYSET m_seldrin{};
    char m_szText[HOTKEYTEXT_BUFSIZE] = {};
    char m_szLeft[KEYNAME_BUFSIZE] = "left_arrow";
    char m_szCtrlLeft[HOTKEYTEXT_BUFSIZE] = "CTRL+left_arrow";
};

TEST_F(StackBalanceTest, EveryExportByOrdinalTakesExactlyItsArgumentsOffTheStack) {
    std::vector<Call> calls = EveryExport();
    ASSERT_EQ(calls.size(), std::size_t{VARNELOX_ORDINAL_COUNT});
    for (const Call& call : calls) {
        SCOPED_TRACE("ordinal " + std::to_string(call.wOrdinal));
        int32_t nBytesLeft = -1;
        CallByOrdinal(call, &nBytesLeft);
        EXPECT_EQ(nBytesLeft, 0) << "of " << 4 * call.args.size() << " bytes of arguments";
    }
}

TEST_F(StackBalanceTest, ExportsCalledThroughTheThunkGiveTheirResults) {
    const std::vector<Call> calls = EveryExport();
    int32_t nBytesLeft = 0;
    auto low16 = [](uint32_t value) { return static_cast<int16_t>(value & 0xFFFF); };
    EXPECT_EQ(CallByOrdinal(calls[4], &nBytesLeft), Word(m_szText));
    EXPECT_STREQ(m_szText, "CTRL+left");
    EXPECT_EQ(low16(CallByOrdinal(calls[8], &nBytesLeft)), int16_t{kVkLeft});
    EXPECT_EQ(low16(CallByOrdinal(calls[9], &nBytesLeft)), 0);
    EXPECT_EQ(low16(CallByOrdinal(calls[10], &nBytesLeft)), 0);
    EXPECT_EQ(low16(CallByOrdinal(calls[11], &nBytesLeft)), 0);
    // A HOTKEY comes back in EAX: the key index low, the modifiers high.
    const uint32_t hotkey = CallByOrdinal(calls[12], &nBytesLeft);
    EXPECT_EQ(low16(hotkey), 0);
    EXPECT_EQ(hotkey >> 16, uint32_t{HKMOD_CTRL});
}

TEST_F(StackBalanceTest, TheExportTableHoldsNoDecoratedName) {
    for (const Call& call : EveryExport()) {
        if (call.lpszName == nullptr) continue;
        const std::string decorated =
            std::string(call.lpszName) + "@" + std::to_string(4 * call.args.size());
        EXPECT_NE(m_dll.Proc(call.lpszName), nullptr) << call.lpszName;
        EXPECT_EQ(m_dll.Proc(decorated.c_str()), nullptr) << decorated;
        EXPECT_EQ(m_dll.Proc(("_" + decorated).c_str()), nullptr) << decorated;
    }
}

}  // namespace
}  // namespace varnelox::testing

#endif  // defined(__i386__)
