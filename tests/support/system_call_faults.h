// Faults of the Linux backend's system calls on demand: every entry of its
// system-call table is replaced by one that counts its calls and fails the
// chosen call of the chosen entry with the chosen errno, as a full disk, a
// read-only file system or a broken one would, without root. The entries go
// back to the system's own when the object goes.
#ifndef VARNELOX_TESTS_SUPPORT_SYSTEM_CALL_FAULTS_H
#define VARNELOX_TESTS_SUPPORT_SYSTEM_CALL_FAULTS_H

#include <cerrno>
#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/posix/system_calls.h"

namespace varnelox::testing {

class SystemCallFaults {
  public:
    // Which call fails: the nCall-th (from 1) of the entry numbered nEntry,
    // or with bOnwards every one from it on.
    struct Fault {
        int nEntry = -1;
        int nCall = 0;
        int nError = 0;
        bool bOnwards = false;
    };
    // The number of an entry by its name.
    static int EntryNamed(const std::string& name) {
        for (std::size_t i = 0; i < Entries().size(); ++i)
            if (name == Entries()[i].lpszName) return static_cast<int>(i);
        return -1;
    }

    SystemCallFaults() {
        s_pActive = this;
        for (std::size_t i = 0; i < Entries().size(); ++i)
            Entries()[i].install(static_cast<int>(i));
    }
    ~SystemCallFaults() {
        posix::Sys() = posix::NativeSystemCalls();
        s_pActive = nullptr;
    }
    SystemCallFaults(const SystemCallFaults&) = delete;
    SystemCallFaults& operator=(const SystemCallFaults&) = delete;

    // Starts counting afresh, with the fault to make (none by default).
    void Arm(Fault fault = Fault{-1, 0, 0, false}) {
        m_fault = fault;
        m_counts.assign(Entries().size(), 0);
        m_bHit = false;
    }
    // How many calls each entry got since Arm, by entry number.
    const std::vector<int>& Counts() const { return m_counts; }
    // Whether the armed fault was made.
    bool Hit() const { return m_bHit; }

    static std::size_t EntryCount() { return Entries().size(); }
    static const char* EntryName(std::size_t nEntry) { return Entries()[nEntry].lpszName; }

  private:
    struct Entry {
        const char* lpszName;
        void (*install)(int nEntry);
    };

    // Counts a call of the entry; true when this call is to fail.
    static bool Fails(int nEntry) {
        SystemCallFaults* self = s_pActive;
        if (self == nullptr || static_cast<std::size_t>(nEntry) >= self->m_counts.size())
            return false;
        const int nCall = ++self->m_counts[static_cast<std::size_t>(nEntry)];
        const bool bFails =
            nCall == self->m_fault.nCall || (self->m_fault.bOnwards && nCall > self->m_fault.nCall);
        if (nEntry != self->m_fault.nEntry || !bFails) return false;
        self->m_bHit = true;
        errno = self->m_fault.nError;
        return true;
    }

    static bool AlwaysTakesEffect(int nEntry) {
        const std::string name = Entries()[static_cast<std::size_t>(nEntry)].lpszName;
        return name == "Close" || name == "Closedir";
    }

    template <auto Member>
    struct Wrapper;
    template <typename Result, typename... Args, Result (*posix::SystemCalls::*Member)(Args...)>
    struct Wrapper<Member> {
        static inline int s_nEntry = -1;
        static Result Call(Args... args) {
            if (Fails(s_nEntry)) {
                // A descriptor is gone even when closing it reports an
                // error, as the system does it.
                if (AlwaysTakesEffect(s_nEntry)) {
                    const int nError = errno;
                    (posix::NativeSystemCalls().*Member)(args...);
                    errno = nError;
                }
                if constexpr (std::is_pointer_v<Result>)
                    return nullptr;
                else
                    return static_cast<Result>(-1);
            }
            return (posix::NativeSystemCalls().*Member)(args...);
        }
        static void Install(int nEntry) {
            s_nEntry = nEntry;
            posix::Sys().*Member = &Call;
        }
    };

    static const std::vector<Entry>& Entries() {
        static const std::vector<Entry> entries = [] {
            std::vector<Entry> list;
#define VARNELOX_FAULT_ENTRY(name) \
    list.push_back({#name, &Wrapper<&posix::SystemCalls::name>::Install});
            VARNELOX_FAULT_ENTRY(Open)
            VARNELOX_FAULT_ENTRY(Read)
            VARNELOX_FAULT_ENTRY(Write)
            VARNELOX_FAULT_ENTRY(Close)
            VARNELOX_FAULT_ENTRY(Fsync)
            VARNELOX_FAULT_ENTRY(Fstat)
            VARNELOX_FAULT_ENTRY(Stat)
            VARNELOX_FAULT_ENTRY(Lstat)
            VARNELOX_FAULT_ENTRY(Fchmod)
            VARNELOX_FAULT_ENTRY(Fchown)
            VARNELOX_FAULT_ENTRY(Flock)
            VARNELOX_FAULT_ENTRY(Rename)
            VARNELOX_FAULT_ENTRY(Unlink)
            VARNELOX_FAULT_ENTRY(Mkdir)
            VARNELOX_FAULT_ENTRY(Readlink)
            VARNELOX_FAULT_ENTRY(Mkostemp)
            VARNELOX_FAULT_ENTRY(Opendir)
            VARNELOX_FAULT_ENTRY(Readdir)
            VARNELOX_FAULT_ENTRY(Closedir)
            VARNELOX_FAULT_ENTRY(InotifyInit)
            VARNELOX_FAULT_ENTRY(InotifyAddWatch)
            VARNELOX_FAULT_ENTRY(EpollCreate)
            VARNELOX_FAULT_ENTRY(EpollCtl)
            VARNELOX_FAULT_ENTRY(TimerfdCreate)
            VARNELOX_FAULT_ENTRY(TimerfdSettime)
            VARNELOX_FAULT_ENTRY(Dup3)
#undef VARNELOX_FAULT_ENTRY
            return list;
        }();
        return entries;
    }

    static inline SystemCallFaults* s_pActive = nullptr;
    Fault m_fault;
    std::vector<int> m_counts;
    bool m_bHit = false;
};

}  // namespace varnelox::testing

#endif  // VARNELOX_TESTS_SUPPORT_SYSTEM_CALL_FAULTS_H
