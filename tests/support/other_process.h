// Other processes for tests whose behaviour is about them: a child that runs
// as another (unprivileged) user, a child whose work must end within a time
// limit, and a child that holds a file lock until it is told to stop.
#ifndef VARNELOX_TESTS_SUPPORT_OTHER_PROCESS_H
#define VARNELOX_TESTS_SUPPORT_OTHER_PROCESS_H

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace varnelox::testing {

// The user and group a test takes for "another user": nobody's.
constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;

// Why the tests cannot switch to another user here, or empty when they can
// (only root can).
std::string WhyNoOtherUser();

// A child process running body, as kOtherUser when bAsOtherUser. Start it
// before the test's own threads open files: a child gets a copy of every
// descriptor, and a lock on one lives on in it.
class ChildProcess {
  public:
    ChildProcess(const std::function<int()>& body, bool bAsOtherUser = false);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // Its result (0 to 255), or nullopt when it did not end within limit (it is
    // then killed) or could not start.
    std::optional<int> Wait(std::chrono::milliseconds limit);

  private:
    pid_t m_pid = -1;
};

// Runs body in a child process and waits for it: ChildProcess(...).Wait(limit).
std::optional<int> RunInChild(const std::function<int()>& body, std::chrono::milliseconds limit,
                              bool bAsOtherUser = false);

// A child process that holds an exclusive flock on a file (opened for reading
// only, as any user who can read it could) until the object goes.
class LockHolder {
  public:
    explicit LockHolder(const std::string& path, bool bAsOtherUser = false);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    // True once the child holds the lock; false when it could not get it.
    bool Holds() const { return m_bHolds; }
    // Stops the holder (SIGSTOP), as a debugger or a frozen program would.
    void Stop() const;
    // How the holder ended ("killed by signal 9", say); empty while it lives.
    std::string Fate() const;

  private:
    pid_t m_pid = -1;
    bool m_bHolds = false;
};

}  // namespace varnelox::testing

#endif  // VARNELOX_TESTS_SUPPORT_OTHER_PROCESS_H
