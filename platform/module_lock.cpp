#include "platform/module_lock.h"

#include <new>

namespace varnelox::platform {

void ModuleLock::Lock() {
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock guard(m_mutex);
    if (m_owner == self) {
        ++m_nDepth;
        return;
    }
    m_free.wait(guard, [&] { return m_nDepth == 0; });
    m_owner = self;
    m_nDepth = 1;
}

bool ModuleLock::TryLock() {
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock guard(m_mutex);
    if (m_owner == self) {
        ++m_nDepth;
        return true;
    }
    if (m_nDepth != 0) return false;
    m_owner = self;
    m_nDepth = 1;
    return true;
}

void ModuleLock::Unlock() {
    std::unique_lock guard(m_mutex);
    if (m_owner != std::this_thread::get_id() || m_nDepth == 0) return;
    if (--m_nDepth > 0) return;
    m_owner = std::thread::id();
    guard.unlock();
    m_free.notify_one();
}

int ModuleLock::LetGo() {
    std::unique_lock guard(m_mutex);
    if (m_owner != std::this_thread::get_id()) return 0;
    const int nDepth = m_nDepth;
    m_nDepth = 0;
    m_owner = std::thread::id();
    guard.unlock();
    m_free.notify_one();
    return nDepth;
}

void ModuleLock::TakeBack(int nDepth) {
    if (nDepth == 0) return;
    std::unique_lock guard(m_mutex);
    m_free.wait(guard, [&] { return m_nDepth == 0; });
    m_owner = std::this_thread::get_id();
    m_nDepth = nDepth;
}

void ModuleLock::PrepareFork() {
    m_mutex.lock();
}

void ModuleLock::ParentAfterFork() {
    m_mutex.unlock();
}

void ModuleLock::ChildAfterFork() {
    // The parent's other threads may have been waiting on the condition
    // variable, and its mutex is still marked as held: both are made anew.
    new (&m_mutex) std::mutex;
    new (&m_free) std::condition_variable;
    if (m_owner != std::this_thread::get_id()) {
        m_owner = std::thread::id();
        m_nDepth = 0;
    }
}

ModuleLock& TheModuleLock() {
    alignas(ModuleLock) static unsigned char storage[sizeof(ModuleLock)];
    static ModuleLock* lock = new (storage) ModuleLock;
    return *lock;
}

}  // namespace varnelox::platform
