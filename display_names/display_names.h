// Display names: the language setting, the choice of the resource module,
// loading the fifteen display names, and the module's load and exit routines.
#ifndef VARNELOX_DISPLAY_NAMES_DISPLAY_NAMES_H
#define VARNELOX_DISPLAY_NAMES_DISPLAY_NAMES_H

#include <cstdint>

#include "display_names/language_rules.h"
#include "hotkeys/key_table.h"
#include "platform/platform.h"

namespace varnelox {

// Brings the display-name buffers up to date with the language setting;
// reloads them only when the setting changed.
void RefreshDisplayNames();

// Releases the resource module if one is chosen; safe when none is.
void FreeResourceModule();

// The module that display names are read from, chosen on first use after a
// release: a language module beside the library, or the library itself.
platform::ModuleHandle GetResourceModule(platform::ModuleHandle hInstance);

// Writes the language setting as one change of the suite's settings file:
// "Current" and the language's "ResourceDir", each removed when null. 0 when
// a name cannot be stored or the file could not be written; it is then as it
// was.
int16_t WriteLanguageSetting(const char* lpszLanguage, const char* lpszResourceDir);

// The current "ResourceDir" setting of the current language.
void ReadResourceDir(char* lpszResourceDir /* kPathBufferSize bytes */);

// The candidate language-module path for the library's file path: false when
// no candidate of at most kPathBufferSize - 1 characters can be formed.
bool BuildResourceModulePath(const char* lpszLibraryPath, char* lpszCandidate);

// Makes an absolute path canonical in place ("/" and "\" both separate;
// "." dropped; ".." drops the component before it). False when the path
// cannot be normalised (a ".." above the root, or too long); the buffer is
// then left as it was.
bool NormalizePath(char* lpszPath /* kPathBufferSize bytes */);

// Path of WIN.INI in the Windows directory, formed once.
const char* GetWinIniPath();
// Path of the suite's settings file, GORVANE.INI, beside WIN.INI.
void GetSuiteIniPath(char* lpszPath /* kPathBufferSize bytes */);

// 1 when the file exists, else 0.
int16_t FileExists(const char* lpszPath);

// The load routine: records the library's instance. Returns 1.
int16_t LibMain(platform::ModuleHandle hInstance, uint16_t wDataSegment, uint16_t cbHeapSize,
                const char* lpszCommandLine);

// The exit routine: releases the resource module. Returns 1.
int16_t Wep(int16_t nExitType);

}  // namespace varnelox

#endif  // VARNELOX_DISPLAY_NAMES_DISPLAY_NAMES_H
