// The library as a guest of host programs that fork, wait for children,
// handle signals and run under a sandbox: a copy of the real shared library
// in this test program (the host), real processes, real files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/library_copy.h"
#include "tests/support/other_process.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace varnelox::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Far below the lock wait: a write that has to wait for a lock that a forked
// child kept would take the whole bound.
constexpr auto kPromptly = 2500ms;

// The varnelox command, run as another program (its own process, started
// with exec: it inherits nothing of this one's).
int RunCommand(std::vector<std::string> args) {
    args.insert(args.begin(), VARNELOX_COMMAND_PATH);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int nError = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (nError != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The status of the child once it ended; nullopt when it had not by the
// limit (it is killed then).
std::optional<int> StatusWithin(pid_t pid, Clock::duration limit) {
    const auto deadline = Clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(5ms);
    }
    return status;
}

class HostForkTest : public ::testing::Test {
  protected:
    HostForkTest() : m_scope(m_windows.Path()), m_library(m_libraryDir.Path()) {}
    const Exports& Lib() const { return *m_library; }

    TempDir m_windows, m_libraryDir;
    ScopedWindowsDir m_scope;
    LibraryCopy m_library;
};

// A host thread takes the file's lock again and again (as a save does, with
// the file left as it is, so that the other program's write reads back what it
// wrote) while the host forks workers that do not exec: no worker keeps a lock
// that was held at its fork, so another program's write succeeds at once
// while the workers live.
TEST_F(HostForkTest, WorkersForkedDuringSavesHoldNoLock) {
    constexpr int kWorkers = 20;
    using UpdateFn = int16_t (*)(const char*, VARNELOXUPDATEPROC, void*);
    auto* pfnUpdate = reinterpret_cast<UpdateFn>(m_library.Symbol("VarneloxUpdateSettings"));
    ASSERT_NE(pfnUpdate, nullptr);
    std::atomic<bool> bSaving{true};
    std::atomic<int> nSaves{0}, nFailedSaves{0};
    std::thread saver([&] {
        while (bSaving.load()) {
            const auto hold = [](void*) { std::this_thread::sleep_for(500us); };
            if (pfnUpdate("BRIMOLAX.INI", hold, nullptr) == 0) ++nFailedSaves;
            ++nSaves;
        }
    });
    while (nSaves.load() < 3) std::this_thread::sleep_for(1ms);
    int nPromptWrites = 0;
    for (int i = 0; i < kWorkers; ++i) {
        int hold[2];
        ASSERT_EQ(pipe(hold), 0);
        const pid_t worker = fork();
        ASSERT_GE(worker, 0);
        if (worker == 0) {
            // A worker: lives until the host lets it go.
            close(hold[1]);
            char byte;
            (void)!read(hold[0], &byte, 1);
            _exit(0);
        }
        close(hold[0]);
        const auto start = Clock::now();
        const int nExit = RunCommand({"panzoom", "reset"});
        if (nExit == 0 && Clock::now() - start < kPromptly) ++nPromptWrites;
        close(hold[1]);
        ASSERT_EQ(waitpid(worker, nullptr, 0), worker);
    }
    bSaving = false;
    saver.join();
    EXPECT_EQ(nPromptWrites, kWorkers);
    EXPECT_EQ(nFailedSaves.load(), 0);
}

// A child forked inside the update callback, while the parent holds the
// file's lock and the module lock: it can call every export, and its own
// writes take the lock afresh once the parent's hold ends.
TEST_F(HostForkTest, AChildForkedInsideTheUpdateCallbackCallsEveryExport) {
    using UpdateFn = int16_t (*)(const char*, VARNELOXUPDATEPROC, void*);
    struct Hold {
        const Exports* lib;
        UpdateFn pfnUpdate;
        pid_t child = -1;
    } hold{&Lib(), reinterpret_cast<UpdateFn>(m_library.Symbol("VarneloxUpdateSettings"))};
    ASSERT_NE(hold.pfnUpdate, nullptr);
    std::fflush(nullptr);
    const int16_t nHeld = hold.pfnUpdate(
        "BRIMOLAX.INI",
        [](void* pHold) {
            auto& h = *static_cast<Hold*>(pHold);
            h.child = fork();
            if (h.child != 0) return;  // the parent's hold ends now
            const Exports& lib = *h.lib;
            // The child, still inside the callback.
            const HOTKEYSET set = PanZoomSet(20);
            HOTKEYSET read{};
            SELDRINHOTKEYSET modes;
            char szText[HOTKEYTEXT_BUFSIZE];
            char szName[] = "page down";
            int nWrong = 0;
            nWrong += lib.WRITEHOTKEYSET(&set) != 0 ? 0 : 1;
            lib.READHOTKEYSET(&read);
            nWrong += lib.HOTKEYSETSEQUAL(&read, &set) == 1 ? 0 : 2;
            lib.DEFAULTSELDRINHOTKEYSET(&modes);
            nWrong += lib.WRITESELDRINHOTKEYSET(&modes) != 0 ? 0 : 4;
            nWrong += std::string(lib.HOTKEYTOSTRING(&set.ahk[0], HKNAMES_SETTINGS, szText)).empty()
                          ? 8
                          : 0;
            nWrong += lib.LOOKUPKEYNAME(szName, HKNAMES_SETTINGS) >= 0 ? 0 : 16;
            bool bNestedRan = false;
            nWrong += h.pfnUpdate(
                          "SELDRIN.INI", [](void* pRan) { *static_cast<bool*>(pRan) = true; },
                          &bNestedRan) == 1 &&
                              bNestedRan
                          ? 0
                          : 32;
            nWrong += lib.VarneloxSettingsWatchFd() >= 0 ? 0 : 64;
            lib.VarneloxSettingsChanges();
            if (nWrong != 0) _exit(nWrong);
        },
        &hold);
    if (hold.child == 0) {
        // The child, back from the library's call: it goes on calling.
        HOTKEYSET read{};
        Lib().READHOTKEYSET(&read);
        const HOTKEYSET set = PanZoomSet(30);
        _exit(Lib().WRITEHOTKEYSET(&set) != 0 ? 0 : 100);
    }
    EXPECT_EQ(nHeld, 1);
    ASSERT_GT(hold.child, 0);
    const std::optional<int> status = StatusWithin(hold.child, 10s);
    ASSERT_TRUE(status.has_value()) << "the child hung";
    ASSERT_TRUE(WIFEXITED(*status)) << "the child died";
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

// A host that ends (exit, which runs the library's unload routine) while
// another of its threads is inside a call, in the update callback: it ends at
// once, instead of waiting for that call for ever.
TEST_F(HostForkTest, AHostEndsWhileAnotherThreadIsInsideACall) {
    using UpdateFn = int16_t (*)(const char*, VARNELOXUPDATEPROC, void*);
    auto* pfnUpdate = reinterpret_cast<UpdateFn>(m_library.Symbol("VarneloxUpdateSettings"));
    ASSERT_NE(pfnUpdate, nullptr);
    std::fflush(nullptr);
    const pid_t host = fork();
    ASSERT_GE(host, 0);
    if (host == 0) {
        static int s_inside[2];
        if (pipe(s_inside) != 0) _exit(90);
        std::thread([pfnUpdate] {
            pfnUpdate(
                "BRIMOLAX.INI",
                [](void*) {
                    (void)!write(s_inside[1], "i", 1);
                    for (;;) pause();  // never returns
                },
                nullptr);
        }).detach();
        char byte;
        if (read(s_inside[0], &byte, 1) != 1) _exit(91);
        std::exit(0);
    }
    const std::optional<int> status = StatusWithin(host, 3s);
    ASSERT_TRUE(status.has_value()) << "the host did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

// A host whose writes meet a lock that a busy writer keeps taking, with a
// SIGCHLD handler, a thread that waits for any child, a SIGTERM sent to its
// own process group and a sandbox that kills it at the first clone: the
// library starts no process, so the host gets no signal and no child it did
// not make, its SIGTERM handler runs once, in the host, and it lives.
TEST_F(HostForkTest, AHostThatWaitsHandlesSignalsAndForbidsCloneSeesNothingOfTheLibrary) {
    constexpr int kWrites = 50;
    std::fflush(nullptr);
    const pid_t host = fork();
    ASSERT_GE(host, 0);
    if (host == 0) {
        // The busy writer, started before the host's rules: a program of its own.
        const pid_t busy = fork();
        if (busy == 0) {
            LibraryCopy other(m_libraryDir.Path() / "busy");
            for (int i = 0;; ++i) {
                const HOTKEYSET set = PanZoomSet(static_cast<int16_t>(40 + i % 2));
                other->WRITEHOTKEYSET(&set);
            }
        }
        static std::atomic<int> s_nChildSignals{0}, s_nTermSignals{0};
        static std::atomic<pid_t> s_termPid{0};
        setpgid(0, 0);  // a group of its own: the SIGTERM reaches only it
        struct sigaction onChild {
        }, onTerm{};
        onChild.sa_handler = [](int) { ++s_nChildSignals; };
        onTerm.sa_handler = [](int) {
            ++s_nTermSignals;
            s_termPid = static_cast<pid_t>(syscall(SYS_getpid));
        };
        sigaction(SIGCHLD, &onChild, nullptr);
        sigaction(SIGTERM, &onTerm, nullptr);
        // The host's waiting thread, started before the sandbox forbids threads.
        std::atomic<int> nForeignChildren{0};
        std::atomic<bool> bWaiting{true};
        std::thread waiter([&] {
            while (bWaiting.load()) {
                siginfo_t info{};
                if (waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0 &&
                    info.si_pid != busy)
                    ++nForeignChildren;
                std::this_thread::sleep_for(200us);
            }
        });
        // The sandbox: any clone, fork or vfork kills the whole process.
        sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone, 4, 0),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone3, 3, 0),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_fork, 2, 0),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_vfork, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        };
        sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
        if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
            prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
            _exit(90);
        int nSaved = 0;
        for (int i = 0; i < kWrites; ++i) {
            if (i == kWrites / 2) kill(0, SIGTERM);
            const HOTKEYSET set = PanZoomSet(static_cast<int16_t>(50 + i % 2));
            if (Lib().WRITEHOTKEYSET(&set) != 0) ++nSaved;
        }
        bWaiting = false;
        waiter.join();
        const bool bAllRight = nSaved == kWrites && s_nChildSignals.load() == 0 &&
                               nForeignChildren.load() == 0 && s_nTermSignals.load() == 1 &&
                               s_termPid.load() == static_cast<pid_t>(syscall(SYS_getpid));
        std::printf("host: %d of %d writes saved, %d SIGCHLD, %d foreign children, %d SIGTERM\n",
                    nSaved, kWrites, s_nChildSignals.load(), nForeignChildren.load(),
                    s_nTermSignals.load());
        std::fflush(nullptr);
        kill(busy, SIGKILL);
        waitpid(busy, nullptr, 0);
        _exit(bAllRight ? 0 : 1);
    }
    const std::optional<int> status = StatusWithin(host, 60s);
    ASSERT_TRUE(status.has_value()) << "the host hung";
    ASSERT_FALSE(WIFSIGNALED(*status)) << "the host died of signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

}  // namespace
}  // namespace varnelox::testing
