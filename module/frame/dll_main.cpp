// The system's calls into VARNELOX.DLL as it is loaded and freed: the load
// routine at process attach, the exit routine WEP at process detach.
#include "module/frame/export_call.h"
#include "platform/win32/module_instance.h"
#include "platform/win32/system.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID lpvReserved) {
    switch (dwReason) {
        case DLL_PROCESS_ATTACH:
            // No per-thread work: the library keeps nothing per thread.
            DisableThreadLibraryCalls(hInstance);
            varnelox::win32::RecordOwnInstance(hInstance);
            varnelox::EnsureLoaded(reinterpret_cast<varnelox::platform::ModuleHandle>(hInstance));
            break;
        case DLL_PROCESS_DETACH:
            // When the process ends, its other threads are gone and may have
            // died holding the module lock; the system frees everything, so
            // the exit routine runs only when the library itself is freed.
            if (lpvReserved == nullptr) varnelox::RunExitRoutine();
            break;
        default:
            break;
    }
    return TRUE;
}
