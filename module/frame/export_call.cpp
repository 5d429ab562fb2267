/*
 * Serialises entry into the library on one recursive module lock and counts how deeply the current
 * thread is nested. The outermost ExportCall runs the load routine if ModuleInstance is still 0,
 * then tells the platform; nested ones just take the lock once more. EnsureLoaded locks for itself
 * because it is also called outside an ExportCall.
 */
#include "module/frame/export_call.h"

#include "display_names/display_names.h"
#include "module/module_data.h"
#include "platform/module_lock.h"

namespace varnelox {

namespace {

// Export calls in progress on this thread: only the outermost one starts a
// new call for the platform.
thread_local int t_nCallDepth = 0;

// Holds the module lock for a scope.
struct ModuleLockHold {
    ModuleLockHold() { platform::TheModuleLock().Lock(); }
    ~ModuleLockHold() { platform::TheModuleLock().Unlock(); }
    ModuleLockHold(const ModuleLockHold&) = delete;
    ModuleLockHold& operator=(const ModuleLockHold&) = delete;
};

}  // namespace

void EnsureLoaded(platform::ModuleHandle hInstance) {
    const ModuleLockHold hold;
    if (g_ModuleData.ModuleInstance != 0) return;
    LibMain(hInstance, 0, platform::kLocalHeapSize, "");
}

void RunExitRoutine() noexcept {
    try {
        if (!platform::TheModuleLock().TryLock()) return;
        // Made once TryLock has succeeded, so the lock is given back even when Wep throws.
        struct Release {
            ~Release() { platform::TheModuleLock().Unlock(); }
        } release;
        Wep(0);
    } catch (...) {
    }
}

ExportCall::ExportCall() {
    platform::TheModuleLock().Lock();
    if (t_nCallDepth++ != 0) return;
    try {
        const platform::Services& api = platform::Api();
        if (g_ModuleData.ModuleInstance == 0) EnsureLoaded(api.GetOwnInstance());
        api.BeginExportCall();
    } catch (...) {
        // A destructor does not run for an object whose constructor threw, so count and lock are
        // undone here.
        --t_nCallDepth;
        platform::TheModuleLock().Unlock();
        throw;
    }
}

ExportCall::~ExportCall() {
    --t_nCallDepth;
    platform::TheModuleLock().Unlock();
}

}  // namespace varnelox
