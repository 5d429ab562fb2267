// The library's own instance as the system hands it to DllMain.
#ifndef VARNELOX_PLATFORM_WIN32_MODULE_INSTANCE_H
#define VARNELOX_PLATFORM_WIN32_MODULE_INSTANCE_H

#include "platform/win32/system.h"

namespace varnelox::win32 {

// Until this is called the instance is the module the code is linked into.
void RecordOwnInstance(HINSTANCE hInstance);

}  // namespace varnelox::win32

#endif  // VARNELOX_PLATFORM_WIN32_MODULE_INSTANCE_H
