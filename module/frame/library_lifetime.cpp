// The exit routine runs when the shared library is unloaded (dlclose or the
// end of the process). The load routine runs at the first export call.
#include "module/frame/export_call.h"
#include "platform/posix/settings_watch.h"

namespace {
__attribute__((destructor)) void RunExitRoutineAtUnload() noexcept {
    varnelox::RunExitRoutine();
    // A host that unloads the library keeps no descriptor of it.
    try {
        varnelox::posix::CloseSettingsWatch();
    } catch (...) {
    }
}
}  // namespace
