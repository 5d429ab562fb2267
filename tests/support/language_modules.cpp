/*
 * Makes language modules in two ways and finds and runs the outside programs that the tests need.
 * LanguageModuleImage and WriteLanguageModule go through the library's module writer, while
 * BuildWindresModule compiles a resource script with the tools that FindMingwToolchain looked up
 * on PATH. Build problems are reported through EXPECT checks, so the calling test is marked failed
 * but runs on.
 */
#include "tests/support/language_modules.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "resources/builtin_resources.h"

namespace varnelox::testing {

std::vector<std::uint8_t> LanguageModuleImage(ModuleFormat format, const StringMap& strings) {
    std::string error;
    std::optional<std::vector<std::uint8_t>> image =
        langmodule::BuildModule(format, strings, &error);
    EXPECT_TRUE(image.has_value()) << error;
    // After a failed build the caller gets an empty image; reading the optional directly would
    // throw instead.
    return image.value_or(std::vector<std::uint8_t>{});
}

void WriteLanguageModule(const std::filesystem::path& path, ModuleFormat format,
                         const StringMap& strings) {
    // A bare file name has an empty parent path, and there is no directory to create for it.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::string error;
    EXPECT_TRUE(langmodule::WriteModuleFile(path.string(), format, strings, &error)) << error;
}

StringMap EnglishStrings() {
    StringMap strings;
    for (const resources::BuiltinString& entry : resources::BuiltinStrings())
        strings.emplace(entry.wId, entry.lpszText);
    return strings;
}

StringMap EnglishStringsWith(std::uint16_t wId, const std::string& text) {
    StringMap strings = EnglishStrings();
    // Assigning through the index replaces an existing text and adds the id if the table lacks it;
    // emplace would keep the old text.
    strings[wId] = text;
    return strings;
}

std::filesystem::path SourceRoot() {
#ifdef VARNELOX_SOURCE_DIR
    return VARNELOX_SOURCE_DIR;
#else
    // This file is tests/support/language_modules.cpp in the source tree.
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
#endif
}

std::optional<std::string> FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return std::nullopt;
    std::stringstream dirs(path);
    // Directories are tried in PATH order, so the first match wins, as in a shell.
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (dir.empty()) continue;
        const std::filesystem::path candidate = std::filesystem::path(dir) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return std::nullopt;
}

int RunCommand(const std::string& command, std::string* pOutput) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return -1;
    std::string output;
    char buffer[4096];
    // The pipe is read until end of file before pclose, so a command with much output is not cut
    // short. The bytes are appended by count, which keeps zeros in the output.
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    const int status = pclose(pipe);
    if (pOutput) *pOutput = output;
    // pclose gives a wait status, not the exit code: a command that exits with 3 yields 3, and a
    // shell ended by a signal yields -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::optional<MingwToolchain> FindMingwToolchain() {
    std::optional<std::string> windres = FindProgram("x86_64-w64-mingw32-windres");
    std::optional<std::string> gcc = FindProgram("x86_64-w64-mingw32-gcc");
    if (!windres || !gcc) return std::nullopt;
    return MingwToolchain{*windres, *gcc};
}

namespace {
std::string Quoted(const std::filesystem::path& path) {
    // Single quotes keep a path with spaces as one word for the shell that popen starts.
    return '\'' + path.string() + '\'';
}
}  // namespace

bool BuildWindresModule(const MingwToolchain& tools, const std::string& script,
                        const std::filesystem::path& dll, std::string* pLog) {
    // The work files lie beside the module and extend its full name: x.dll gives x.dll.rc and
    // x.dll.o.
    const std::filesystem::path rc = dll.string() + ".rc";
    const std::filesystem::path object = dll.string() + ".o";
    if (dll.has_parent_path()) std::filesystem::create_directories(dll.parent_path());
    // The temporary stream is closed at the end of this statement, so the script is on disk before
    // windres reads it.
    std::ofstream(rc, std::ios::binary) << script;
    std::string log;
    int status = RunCommand(tools.windres + " " + Quoted(rc) + " -o " + Quoted(object), &log);
    if (status == 0) {
        std::string linkLog;
        // No code and so no entry point: a resource-only DLL.
        status = RunCommand(
            tools.gcc + " -shared -nostdlib -Wl,--entry=0 -o " + Quoted(dll) + " " + Quoted(object),
            &linkLog);
        log += linkLog;
    }
    // Both removals run after a failed step as well; removing an object file that windres never
    // made is no error.
    std::filesystem::remove(rc);
    std::filesystem::remove(object);
    if (pLog) *pLog = log;
    EXPECT_EQ(status, 0) << log;
    return status == 0;
}

}  // namespace varnelox::testing
