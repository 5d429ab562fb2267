/*
 * Checks JSON by handing it to the Python validator script together with the schema, both taken
 * from the source tree, and turns the script's exit status into a gtest result.
 */
#include "tests/support/json_schema.h"

#include "tests/support/language_modules.h"
#include "tests/support/temp_dir.h"

namespace varnelox::testing {

::testing::AssertionResult MatchesSchema(const std::string& json) {
    const auto python = FindProgram("python3");
    // A machine without python3 gets a failure, not a skip.
    if (!python) return ::testing::AssertionFailure() << "python3 is needed to validate JSON";
    TempDir dir;
    const std::string file = dir / "document.json";
    WriteFile(file, json);
    std::string log;
    const int nStatus = RunCommand(*python +
                                       " " VARNELOX_SOURCE_DIR
                                       "/tests/support/validate_json.py " VARNELOX_SOURCE_DIR
                                       "/tools/varnelox/schema/varnelox.schema.json " +
                                       file + " 2>&1",
                                   &log);
    // RunCommand gives -1 when the command could not be run or was killed, so that counts as a
    // failure too.
    if (nStatus == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << log << json;
}

}  // namespace varnelox::testing
