#include "tests/support/other_process.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace varnelox::testing {

namespace {

constexpr auto kPollPause = std::chrono::milliseconds(5);

bool BecomeOtherUser() {
    return setgroups(0, nullptr) == 0 && setgid(kOtherGroup) == 0 && setuid(kOtherUser) == 0;
}

// Waits for the child; nullopt (and the child killed) past the deadline.
std::optional<int> WaitFor(pid_t pid, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : 255;
        if (done < 0) return std::nullopt;
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(kPollPause);
    }
}

}  // namespace

std::string WhyNoOtherUser() {
    if (geteuid() != 0) return "switching to another user needs root";
    return {};
}

ChildProcess::ChildProcess(const std::function<int()>& body, bool bAsOtherUser) {
    m_pid = fork();
    if (m_pid == 0) {
        if (bAsOtherUser && !BecomeOtherUser()) _exit(254);
        _exit(body() & 0xFF);
    }
}

ChildProcess::~ChildProcess() {
    if (m_pid > 0) WaitFor(m_pid, std::chrono::milliseconds(0));
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds limit) {
    if (m_pid <= 0) return std::nullopt;
    const std::optional<int> result = WaitFor(m_pid, limit);
    m_pid = -1;
    return result;
}

std::optional<int> RunInChild(const std::function<int()>& body, std::chrono::milliseconds limit,
                              bool bAsOtherUser) {
    return ChildProcess(body, bAsOtherUser).Wait(limit);
}

LockHolder::LockHolder(const std::string& path, bool bAsOtherUser) {
    int ready[2];
    if (pipe(ready) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
        close(ready[0]);
        // Only its owner ends it (SIGKILL): no signal meant for the test's
        // process group, or any other that can be ignored, lets go of the lock.
        // Set up before it says it holds the lock, since the test may stop it
        // right then: a holder stopped with the default dispositions dies of
        // the SIGHUP that the kernel sends a stopped process's orphaned group.
        setpgid(0, 0);
        for (int nSignal = 1; nSignal < NSIG; ++nSignal)
            if (nSignal != SIGKILL && nSignal != SIGSTOP) signal(nSignal, SIG_IGN);
        char result = 'n';
        if (!bAsOtherUser || BecomeOtherUser()) {
            const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
            if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) result = 'y';
        }
        (void)!write(ready[1], &result, 1);
        if (result != 'y') _exit(1);
        for (;;) pause();
    }
    close(ready[1]);
    char result = 'n';
    if (m_pid > 0 && read(ready[0], &result, 1) == 1) m_bHolds = result == 'y';
    close(ready[0]);
}

void LockHolder::Stop() const {
    if (m_pid > 0) kill(m_pid, SIGSTOP);
}

std::string LockHolder::Fate() const {
    siginfo_t info{};
    if (m_pid <= 0 || waitid(P_PID, m_pid, &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
        info.si_pid == 0)
        return {};
    return info.si_code == CLD_EXITED ? "exited with " + std::to_string(info.si_status)
                                      : "killed by signal " + std::to_string(info.si_status);
}

LockHolder::~LockHolder() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGKILL);
    int status = 0;
    waitpid(m_pid, &status, 0);
}

}  // namespace varnelox::testing
