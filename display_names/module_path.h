// Forming the path of a language's resource module from the library's own
// path and the language's "ResourceDir": pure functions of their arguments,
// shared by the library and the varnelox command.
#ifndef VARNELOX_DISPLAY_NAMES_MODULE_PATH_H
#define VARNELOX_DISPLAY_NAMES_MODULE_PATH_H

#include "platform/platform.h"

namespace varnelox {

// Makes an absolute path canonical in place ("/" and "\" both separate;
// "." dropped; ".." drops the component before it), with cSeparator between
// components. False when the path cannot be normalised (a ".." above the
// root, or too long); the buffer is then left as it was.
bool NormalizePath(char* lpszPath /* kPathBufferSize bytes */, char cSeparator);

// Whether a "ResourceDir" value names its directory from the root, so that
// it is taken as it stands and not below the library's directory. Where "/"
// separates (Linux): it begins with "/". Where "\" does (Windows): it begins
// with a drive ("C:\", "C:/") or two separators (a network path,
// "\\server\share").
bool IsAbsoluteResourceDir(const char* lpszResourceDir, char cSeparator);

// The candidate language-module path for the library's file path and a
// "ResourceDir" value: the library's file name in that directory, taken
// relative to the library's own directory unless it is absolute
// (IsAbsoluteResourceDir). False when no candidate of at most
// kPathBufferSize - 1 characters can be formed.
bool BuildResourceModulePath(const char* lpszLibraryPath, const char* lpszResourceDir,
                             char cSeparator, char* lpszCandidate /* kPathBufferSize bytes */);

// What the language setting gives in place of the library's own names.
enum class LanguageModuleName {
    kFormed,       // a language module's file name was formed
    kNoPath,       // the directory gives no usable path
    kOwnModule,    // the directory is the library's own: its own names serve
    kNoExtension,  // the library's file name has no extension to mark
};

// The language module's file: the candidate path with the character before
// its last "." made "_" (VARNELOX.DLL becomes VARNELO_.DLL). The name is in
// lpszModule only for kFormed.
LanguageModuleName FormLanguageModuleName(const char* lpszLibraryPath, const char* lpszResourceDir,
                                          char cSeparator,
                                          char* lpszModule /* kPathBufferSize bytes */);

}  // namespace varnelox

#endif  // VARNELOX_DISPLAY_NAMES_MODULE_PATH_H
