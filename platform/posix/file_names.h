// File names on a case-sensitive file system, found as the suite's programs
// expect them: without regard to letter case in each path component.
#ifndef VARNELOX_PLATFORM_POSIX_FILE_NAMES_H
#define VARNELOX_PLATFORM_POSIX_FILE_NAMES_H

#include <string>

namespace varnelox::posix {

// The existing path that matches lpszPath component by component without
// regard to ASCII letter case (an exact match wins). Where a component has no
// match, the rest of the path is kept as given, so the result names where a
// new file would go.
std::string ResolvePathIgnoringCase(const std::string& path);
// The same, adding the number of system calls it made to *pSystemCalls.
std::string ResolvePathIgnoringCase(const std::string& path, int* pSystemCalls);

// The library's file: the shared object that holds pAddress, its links
// resolved, so that every program that loads one copy of the library names
// the same file. Empty when it cannot be found.
std::string SharedObjectFileOf(const void* pAddress);
// The library's own module as the suite's programs know it: "VARNELOX.DLL"
// in the directory of the library's file. A relative "ResourceDir" names a
// directory below this one.
std::string SuiteModulePathOf(const std::string& libraryFile);

// name in directory: one separator between them ("/" + name in the root);
// name alone when directory is empty.
std::string JoinPath(const std::string& directory, const std::string& name);
// The directory part of path ("." for a bare name, "/" for a name in the root).
std::string ParentOf(const std::string& path);
// The last component of path.
std::string BaseNameOf(const std::string& path);

}  // namespace varnelox::posix

#endif  // VARNELOX_PLATFORM_POSIX_FILE_NAMES_H
