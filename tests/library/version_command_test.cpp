// "varnelox --version" shows the library's version block: the fixed file and
// product versions, the translation and the four texts.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/language_modules.h"

namespace varnelox::testing {
namespace {

TEST(VersionCommandTest, PrintsTheLibrarysVersionBlock) {
    std::string output;
    ASSERT_EQ(RunCommand(std::string("'") + VARNELOX_COMMAND_PATH + "' --version", &output), 0)
        << output;
    EXPECT_EQ(output,
              "varnelox 2.2.0\n\n"
              "varnelox.dll version information\n"
              "file version      2.1.0.0\n"
              "product version   2.1.0.0\n"
              "language          0x0409 (U.S. English), code page 1252\n"
              "FileVersion       3.0.0\n"
              "ProductVersion    3.0\n"
              "InternalName      varnelox.dll\n"
              "OriginalFilename  varnelox.dll\n");
}

}  // namespace
}  // namespace varnelox::testing
