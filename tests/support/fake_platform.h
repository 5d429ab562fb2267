// A platform table for one test: starts as the backend's own and lets the
// test replace single services (a failed write, memory short, a module that
// will not load). Installed for the life of the object.
#ifndef VARNELOX_TESTS_SUPPORT_FAKE_PLATFORM_H
#define VARNELOX_TESTS_SUPPORT_FAKE_PLATFORM_H

#include "platform/platform.h"

namespace varnelox::testing {

class ScopedServices {
  public:
    ScopedServices() : m_services(platform::NativeServices()) {
        platform::InstallServices(&m_services);
    }
    ~ScopedServices() { platform::InstallServices(nullptr); }
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;

    platform::Services* operator->() { return &m_services; }

  private:
    platform::Services m_services;
};

}  // namespace varnelox::testing

#endif
