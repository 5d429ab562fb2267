// Settings-file writes on Windows, with the writes of one operation gathered
// and written to each section they touch with one call of the system.
#ifndef VARNELOX_PLATFORM_WIN32_PROFILE_UPDATE_H
#define VARNELOX_PLATFORM_WIN32_PROFILE_UPDATE_H

#include <cstdint>

namespace varnelox::win32 {

int16_t WriteProfileString(const char* lpszSection, const char* lpszKey, const char* lpszValue,
                           const char* lpszFile);
int16_t BeginProfileUpdate(const char* lpszFile);
int16_t EndProfileUpdate(const char* lpszFile, int16_t bStore);

}  // namespace varnelox::win32

#endif  // VARNELOX_PLATFORM_WIN32_PROFILE_UPDATE_H
