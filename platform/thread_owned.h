// A container that belongs to the calling thread, kept only while it holds
// something. Thread-local storage is not used for it: a thread_local object
// with a destructor keeps the library's file mapped until the thread ends, so
// that a client could not unload the library and load it again, and the
// thread-local blocks of an unloaded library are more than some tools that
// inspect a process can walk. The containers live in one map per type,
// keyed by thread.
#ifndef VARNELOX_PLATFORM_THREAD_OWNED_H
#define VARNELOX_PLATFORM_THREAD_OWNED_H

#include <map>
#include <mutex>
#include <thread>

namespace varnelox::platform {

template <typename Container>
class ThreadOwned {
  public:
    // The calling thread's container, made empty on first use. It stays where
    // it is while other threads come and go.
    static Container& Get() {
        std::lock_guard guard(Mutex());
        return Containers()[std::this_thread::get_id()];
    }

    // The calling thread's container, or null while it has none.
    static Container* IfAny() {
        std::lock_guard guard(Mutex());
        auto found = Containers().find(std::this_thread::get_id());
        return found == Containers().end() ? nullptr : &found->second;
    }

    // Drops the calling thread's container once it holds nothing.
    static void ReleaseIfEmpty() {
        std::lock_guard guard(Mutex());
        auto found = Containers().find(std::this_thread::get_id());
        if (found != Containers().end() && found->second.empty()) Containers().erase(found);
    }

  private:
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
    static std::map<std::thread::id, Container>& Containers() {
        static std::map<std::thread::id, Container> containers;
        return containers;
    }
};

}  // namespace varnelox::platform

#endif  // VARNELOX_PLATFORM_THREAD_OWNED_H
