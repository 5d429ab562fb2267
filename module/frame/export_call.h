// The export boundary. Every export opens an ExportCall: calls into the
// library never overlap (one module-wide lock, recursive because a host's
// dialog-item service may call back into the library), the load routine has
// run before any export, and the platform learns that a new call began.
#ifndef VARNELOX_MODULE_FRAME_EXPORT_CALL_H
#define VARNELOX_MODULE_FRAME_EXPORT_CALL_H

#include <mutex>

#include "platform/platform.h"

namespace varnelox {

class ExportCall {
  public:
    ExportCall();
    ~ExportCall();
    ExportCall(const ExportCall&) = delete;
    ExportCall& operator=(const ExportCall&) = delete;

  private:
    std::unique_lock<std::recursive_mutex> m_lock;
};

// Runs the load routine for the library's instance, once; later calls do
// nothing. Called by the first export, or by the system's start-up code
// where there is one.
void EnsureLoaded(platform::ModuleHandle hInstance);

// Runs the exit routine at unload, under the module lock.
void RunExitRoutine();

}  // namespace varnelox

#endif  // VARNELOX_MODULE_FRAME_EXPORT_CALL_H
