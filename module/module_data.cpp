#include "module/module_data.h"

namespace varnelox {

ModuleData g_ModuleData{};

void ResetModuleData() {
    g_ModuleData = ModuleData{};
}

}  // namespace varnelox
