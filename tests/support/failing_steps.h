// A settings service that fails one chosen step of a set write: opening the
// update, one of its writes, or storing it. Every step is recorded, and every
// other step goes to the backend's own service, so the file shows what a
// failure at that step leaves behind.
#ifndef VARNELOX_TESTS_SUPPORT_FAILING_STEPS_H
#define VARNELOX_TESTS_SUPPORT_FAILING_STEPS_H

#include <string>
#include <vector>

#include "tests/support/fake_platform.h"

namespace varnelox::testing {

class FailingSteps {
  public:
    // nFailingStep counts from 0 in the order the steps are made; -1 fails none.
    explicit FailingSteps(int nFailingStep) {
        s_nSteps = 0;
        s_nFailingStep = nFailingStep;
        s_steps.clear();
        m_services->BeginProfileUpdate = &Begin;
        m_services->WritePrivateProfileString = &Write;
        m_services->EndProfileUpdate = &End;
    }

    // "begin", the key of each write ("(remove section)" for a removal),
    // "store" or "drop".
    static const std::vector<std::string>& Steps() { return s_steps; }

  private:
    static bool Fails(const std::string& step) {
        s_steps.push_back(step);
        return s_nSteps++ == s_nFailingStep;
    }
    static int16_t Begin(const char* lpszFile) {
        if (Fails("begin")) return 0;
        return platform::NativeServices().BeginProfileUpdate(lpszFile);
    }
    static int16_t Write(const char* lpszSection, const char* lpszKey, const char* lpszValue,
                         const char* lpszFile) {
        if (Fails(lpszKey != nullptr ? lpszKey : "(remove section)")) return 0;
        return platform::NativeServices().WritePrivateProfileString(lpszSection, lpszKey, lpszValue,
                                                                    lpszFile);
    }
    static int16_t End(const char* lpszFile, int16_t bStore) {
        // A failed store is the backend's own failure: nothing is stored.
        if (Fails(bStore != 0 ? "store" : "drop")) bStore = 0;
        const int16_t nStored = platform::NativeServices().EndProfileUpdate(lpszFile, bStore);
        return bStore != 0 ? nStored : 0;
    }

    ScopedServices m_services;
    static inline int s_nSteps = 0;
    static inline int s_nFailingStep = -1;
    static inline std::vector<std::string> s_steps;
};

// The steps a set write makes when step n of allSteps ("begin", its writes,
// "store") fails: nothing after a failed begin; after a failed write every
// other write and then "drop".
inline std::vector<std::string> ExpectedSteps(std::vector<std::string> allSteps, int n) {
    if (n == 0) return {"begin"};
    if (n < static_cast<int>(allSteps.size()) - 1) allSteps.back() = "drop";
    return allSteps;
}

}  // namespace varnelox::testing

#endif  // VARNELOX_TESTS_SUPPORT_FAILING_STEPS_H
