// Language modules handed out as module handles, shared by the platform
// backends: a module file is read as data by the resource reader, never run,
// and a handle is trusted only while the module it names is loaded.
#ifndef VARNELOX_PLATFORM_LANGUAGE_MODULES_H
#define VARNELOX_PLATFORM_LANGUAGE_MODULES_H

#include <cstdint>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace varnelox::platform {

// LoadLibrary error codes, as the system gives them: the file was not found,
// or it is no module.
constexpr ModuleHandle kErrorFileNotFound = 2;
constexpr ModuleHandle kErrorBadFormat = 11;

// Reads the module file at path (which must exist): a handle of
// kFirstModuleHandle or more, or kErrorBadFormat.
ModuleHandle LoadLanguageModule(const std::string& path);
// Frees a handle that LoadLanguageModule gave; any other value is ignored.
void FreeLanguageModule(ModuleHandle hModule);
// True when hModule is a loaded language module.
bool IsLanguageModule(ModuleHandle hModule);
// The file a loaded module was read from, or nullopt.
std::optional<std::string> LanguageModulePath(ModuleHandle hModule);
// String wId of a loaded module; empty text when it has none.
std::string LanguageModuleString(ModuleHandle hModule, std::uint16_t wId);

// Around the host's fork: the registry of modules is held still before it
// and made usable again in the child (the modules stay loaded there).
void PrepareForkOfLanguageModules();
void ParentAfterForkOfLanguageModules();
void ChildAfterForkOfLanguageModules();

// Copies text into a buffer of nSize bytes, cut to fit and zero-terminated;
// gives the number of characters copied.
int16_t CopyTextOut(const std::string& text, char* lpszBuffer, int16_t nSize);

}  // namespace varnelox::platform

#endif  // VARNELOX_PLATFORM_LANGUAGE_MODULES_H
