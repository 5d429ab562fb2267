// "varnelox --version": the library's version block, from the built-in copy
// of the library's resources (the same script the library is built from).
#ifndef VARNELOX_TOOLS_VARNELOX_VERSION_H
#define VARNELOX_TOOLS_VARNELOX_VERSION_H

#include <string>

namespace varnelox::cli {

// "varnelox X.Y.Z" (the library's version), then the version block as lines
// of text, without a final line end.
std::string VersionText();

}  // namespace varnelox::cli

#endif  // VARNELOX_TOOLS_VARNELOX_VERSION_H
