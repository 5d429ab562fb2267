// The export boundary. Every export opens an ExportCall: calls into the
// library never overlap (the module lock, recursive because a host's
// dialog-item service may call back into the library), the load routine has
// run before any export, and the platform learns that a new call began.
//
// No exception leaves an export: Guarded runs an export's body and gives its
// "nothing" result when anything was thrown (memory ran out, say).
#ifndef VARNELOX_MODULE_FRAME_EXPORT_CALL_H
#define VARNELOX_MODULE_FRAME_EXPORT_CALL_H

#include "platform/platform.h"

namespace varnelox {

class ExportCall {
  public:
    ExportCall();
    ~ExportCall();
    ExportCall(const ExportCall&) = delete;
    ExportCall& operator=(const ExportCall&) = delete;
};

// Runs body and gives its result; when anything is thrown, runs failed
// (which gives the caller its "nothing": an empty text written where there is
// a buffer, an empty set) and gives its result. For services that take no
// module lock; exports use Guarded.
template <typename Body, typename Failed>
auto NoThrow(Body&& body, Failed&& failed) noexcept -> decltype(failed()) {
    try {
        return body();
    } catch (...) {
    }
    return failed();
}

// NoThrow with body inside an ExportCall.
template <typename Body, typename Failed>
auto Guarded(Body&& body, Failed&& failed) noexcept -> decltype(failed()) {
    return NoThrow(
        [&]() -> decltype(failed()) {
            ExportCall call;
            return body();
        },
        failed);
}

// Runs the load routine for the library's instance, once; later calls do
// nothing. Called by the first export, or by the system's start-up code
// where there is one.
void EnsureLoaded(platform::ModuleHandle hInstance);

// Runs the exit routine at unload, under the module lock, when no other
// thread's call holds it; else does nothing. No call may be running when the
// library is unloaded, and at the end of the process a thread that is still
// inside a call (in a host's callback, say) must not keep it from ending: the
// system frees the resource module then. Throws nothing.
void RunExitRoutine() noexcept;

}  // namespace varnelox

#endif  // VARNELOX_MODULE_FRAME_EXPORT_CALL_H
