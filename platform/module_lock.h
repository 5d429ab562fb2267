// The module-wide lock: calls into the library take it at the export boundary,
// so that the module data sees one call at a time. Recursive, because a host's
// dialog-item service and the update callback call back into the library. A
// wait for something outside the library (another writer's file lock) lets go
// of it, so that other threads' calls run meanwhile; the thread takes its hold
// back afterwards, at the depth it had.
#ifndef VARNELOX_PLATFORM_MODULE_LOCK_H
#define VARNELOX_PLATFORM_MODULE_LOCK_H

#include <condition_variable>
#include <mutex>
#include <thread>

namespace varnelox::platform {

class ModuleLock {
  public:
    ModuleLock() = default;
    ModuleLock(const ModuleLock&) = delete;
    ModuleLock& operator=(const ModuleLock&) = delete;

    void Lock();
    // Takes the lock when it is free or the calling thread's already; false,
    // without waiting, while another thread holds it.
    bool TryLock();
    void Unlock();

    // Runs wait with every level of the calling thread's hold let go (none
    // when it holds none), and takes them back before it returns, also when
    // wait throws. Nothing of the module data may be in use across wait.
    template <typename Wait>
    auto LetGoWhile(Wait&& wait) -> decltype(wait()) {
        struct Retake {
            ModuleLock& lock;
            int nDepth;
            ~Retake() { lock.TakeBack(nDepth); }
        } retake{*this, LetGo()};
        return wait();
    }

    // Around the host's fork: the lock's own mutex is taken before it and
    // given back in the parent. In the child the lock stays with the forking
    // thread if that thread held it (the fork was made inside a call into the
    // library, as from the update callback, which will let go of it), and is
    // free otherwise: the other threads do not exist there.
    void PrepareFork();
    void ParentAfterFork();
    void ChildAfterFork();

  private:
    int LetGo();
    void TakeBack(int nDepth);

    std::mutex m_mutex;
    std::condition_variable m_free;
    std::thread::id m_owner;
    int m_nDepth = 0;
};

// The library's one module lock. Never destroyed: the exit routine may run
// after the static destructors of an unloading library.
ModuleLock& TheModuleLock();

}  // namespace varnelox::platform

#endif  // VARNELOX_PLATFORM_MODULE_LOCK_H
