// The system's header for the Windows platform layer. It names the A and W
// forms of its calls by macros that share the platform services' names (and
// two constants of the platform table); they are dropped here, and this layer
// calls the A forms by their own names.
#ifndef VARNELOX_PLATFORM_WIN32_SYSTEM_H
#define VARNELOX_PLATFORM_WIN32_SYSTEM_H

#include <windows.h>

#undef GetPrivateProfileString
#undef WritePrivateProfileString
#undef GetWindowsDirectory
#undef GetModuleFileName
#undef LoadLibrary
#undef LoadString
#undef UnlockSegment
#undef GetDlgItemText
#undef SetDlgItemText
#undef lstrcmpi
#undef LMEM_FIXED
#undef LMEM_ZEROINIT

#endif  // VARNELOX_PLATFORM_WIN32_SYSTEM_H
