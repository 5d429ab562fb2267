// A container that belongs to the calling thread, kept only while it holds
// something. Thread-local storage is not used for it: a thread_local object
// with a destructor keeps the library's file mapped until the thread ends, so
// that a client could not unload the library and load it again, and the
// thread-local blocks of an unloaded library are more than some tools that
// inspect a process can walk. The containers live in one map per type,
// keyed by thread.
#ifndef VARNELOX_PLATFORM_THREAD_OWNED_H
#define VARNELOX_PLATFORM_THREAD_OWNED_H

#include <iterator>
#include <map>
#include <mutex>
#include <new>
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

    // Around the host's fork: the map is held still before it; in the child
    // only the forking thread's container remains (the others' threads do not
    // exist there, and their ids may come again).
    static void PrepareFork() { Mutex().lock(); }
    static void ParentAfterFork() { Mutex().unlock(); }
    static void ChildAfterFork() {
        new (&Mutex()) std::mutex;
        auto& containers = Containers();
        for (auto it = containers.begin(); it != containers.end();)
            it = it->first == std::this_thread::get_id() ? std::next(it) : containers.erase(it);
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
