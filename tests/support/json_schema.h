// The command's --json output held to the JSON Schema that ships with it.
#ifndef VARNELOX_TESTS_SUPPORT_JSON_SCHEMA_H
#define VARNELOX_TESTS_SUPPORT_JSON_SCHEMA_H

#include <gtest/gtest.h>

#include <string>

namespace varnelox::testing {

// Success when json (one document, or one per line) validates against
// tools/varnelox/schema/varnelox.schema.json; the errors otherwise.
::testing::AssertionResult MatchesSchema(const std::string& json);

}  // namespace varnelox::testing

#endif  // VARNELOX_TESTS_SUPPORT_JSON_SCHEMA_H
