#include "module/frame/export_call.h"

#include <new>

#include "display_names/display_names.h"
#include "module/module_data.h"

namespace varnelox {

namespace {

// Built in static storage and never destroyed: the exit routine may run after
// the static destructors of an unloading library, and nothing is left on the
// heap when the library is closed.
std::recursive_mutex& ModuleLock() {
    alignas(std::recursive_mutex) static unsigned char storage[sizeof(std::recursive_mutex)];
    static std::recursive_mutex* lock = new (storage) std::recursive_mutex;
    return *lock;
}

// Export calls in progress on this thread: only the outermost one starts a
// new call for the platform.
thread_local int t_nCallDepth = 0;

}  // namespace

void EnsureLoaded(platform::ModuleHandle hInstance) {
    std::lock_guard<std::recursive_mutex> guard(ModuleLock());
    if (g_ModuleData.ModuleInstance != 0) return;
    LibMain(hInstance, 0, platform::kLocalHeapSize, "");
}

void RunExitRoutine() {
    std::lock_guard<std::recursive_mutex> guard(ModuleLock());
    Wep(0);
}

ExportCall::ExportCall() : m_lock(ModuleLock()) {
    if (t_nCallDepth++ == 0) {
        const platform::Services& api = platform::Api();
        if (g_ModuleData.ModuleInstance == 0) EnsureLoaded(api.GetOwnInstance());
        api.BeginExportCall();
    }
}

ExportCall::~ExportCall() {
    --t_nCallDepth;
}

}  // namespace varnelox
