#include "module/module_data.h"

namespace varnelox {

ModuleData g_ModuleData{};

void ResetModuleData() {
    g_ModuleData = ModuleData{};
    // Where the settings files lie is part of the state at load as well.
    if (const auto pfnForget = platform::NativeServices().ForgetSettingsPaths) pfnForget();
}

}  // namespace varnelox
