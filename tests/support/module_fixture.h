// A test whose library state starts as at load, with the settings in a
// temporary Windows directory of its own.
#ifndef VARNELOX_TESTS_SUPPORT_MODULE_FIXTURE_H
#define VARNELOX_TESTS_SUPPORT_MODULE_FIXTURE_H

#include <gtest/gtest.h>

#include "module/module_data.h"
#include "tests/support/temp_dir.h"

namespace varnelox::testing {

class ModuleTest : public ::testing::Test {
  protected:
    ModuleTest() : m_scopedWindowsDir(m_windowsDir.Path()) { ResetModuleData(); }
    ~ModuleTest() override { ResetModuleData(); }

    std::string WindowsFile(const std::string& name) const {
        return (m_scopedWindowsDir.Path() / name).string();
    }

    TempDir m_windowsDir;
    ScopedWindowsDir m_scopedWindowsDir;
};

}  // namespace varnelox::testing

#endif
