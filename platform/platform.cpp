#include "platform/platform.h"

#include <atomic>

namespace varnelox::platform {

namespace {
std::atomic<const Services*> g_installed{nullptr};
}  // namespace

const Services& Api() {
    const Services* installed = g_installed.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : NativeServices();
}

void InstallServices(const Services* pServices) {
    g_installed.store(pServices, std::memory_order_release);
}

}  // namespace varnelox::platform
