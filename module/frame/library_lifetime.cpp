// The exit routine runs when the shared library is unloaded (dlclose or the
// end of the process). The load routine runs at the first export call.
#include "module/frame/export_call.h"

namespace {
__attribute__((destructor)) void RunExitRoutineAtUnload() {
    varnelox::RunExitRoutine();
}
}  // namespace
