#include "platform/language_modules.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <set>

#include "formats/resource_strings.h"
#include "module/text.h"

namespace varnelox::platform {

namespace {

struct LoadedModule {
    langmodule::ResourceStrings strings;
    std::string path;
};

std::mutex g_modulesLock;
std::set<const LoadedModule*> g_liveModules;

const LoadedModule* FindLoaded(ModuleHandle hModule) {
    const auto* module = reinterpret_cast<const LoadedModule*>(hModule);
    return g_liveModules.count(module) != 0 ? module : nullptr;
}

}  // namespace

ModuleHandle LoadLanguageModule(const std::string& path) {
    auto strings = langmodule::ResourceStrings::FromFile(path);
    if (!strings) return kErrorBadFormat;
    auto module = std::make_unique<LoadedModule>(LoadedModule{std::move(*strings), path});
    std::lock_guard<std::mutex> guard(g_modulesLock);
    g_liveModules.insert(module.get());
    return reinterpret_cast<ModuleHandle>(module.release());
}

void FreeLanguageModule(ModuleHandle hModule) {
    std::lock_guard<std::mutex> guard(g_modulesLock);
    const LoadedModule* module = FindLoaded(hModule);
    if (module == nullptr) return;
    g_liveModules.erase(module);
    delete module;
}

bool IsLanguageModule(ModuleHandle hModule) {
    std::lock_guard<std::mutex> guard(g_modulesLock);
    return FindLoaded(hModule) != nullptr;
}

std::optional<std::string> LanguageModulePath(ModuleHandle hModule) {
    std::lock_guard<std::mutex> guard(g_modulesLock);
    const LoadedModule* module = FindLoaded(hModule);
    if (module == nullptr) return std::nullopt;
    return module->path;
}

std::string LanguageModuleString(ModuleHandle hModule, std::uint16_t wId) {
    std::lock_guard<std::mutex> guard(g_modulesLock);
    const LoadedModule* module = FindLoaded(hModule);
    if (module == nullptr) return {};
    const std::string* found = module->strings.Find(wId);
    return found != nullptr ? *found : std::string();
}

int16_t CopyTextOut(const std::string& text, char* lpszBuffer, int16_t nSize) {
    if (nSize <= 0 || lpszBuffer == nullptr) return 0;
    text::CopyText(lpszBuffer, static_cast<std::size_t>(nSize), text.c_str());
    return static_cast<int16_t>(std::strlen(lpszBuffer));
}

void PrepareForkOfLanguageModules() {
    g_modulesLock.lock();
}

void ParentAfterForkOfLanguageModules() {
    g_modulesLock.unlock();
}

void ChildAfterForkOfLanguageModules() {
    new (&g_modulesLock) std::mutex;
}

}  // namespace varnelox::platform
