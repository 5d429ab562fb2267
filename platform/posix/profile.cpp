#include "platform/posix/profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "formats/ini_document.h"
#include "formats/profile_calls.h"
#include "platform/posix/file_identity.h"
#include "platform/posix/file_names.h"

namespace varnelox::posix {

namespace {

using profile::IniDocument;

// A file modified this recently may change again without any change of its
// size or time stamp that a stat could see (time stamps are coarser than the
// time between two writes), so it is read again at each check.
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kNewDirectoryMode = 0777;

// ---------------------------------------------------------------------------
// Paths

std::string WindowsDirectoryPath() {
    auto fromEnvironment = [](const char* name) -> std::string {
        const char* value = std::getenv(name);
        return (value != nullptr) ? std::string(value) : std::string();
    };
    std::string directory = fromEnvironment("VARNELOX_WINDOWS_DIR");
    if (directory.empty()) {
        // A relative XDG_CONFIG_HOME is invalid and to be ignored.
        const std::string config = fromEnvironment("XDG_CONFIG_HOME");
        if (!config.empty() && config.front() == '/') {
            directory = config + "/gorvane";
        } else {
            const std::string home = fromEnvironment("HOME");
            if (!home.empty()) directory = home + "/.config/gorvane";
        }
    }
    while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
    return directory;
}

// The path a settings file name stands for: a name without a directory lies in
// the Windows directory. Either separator separates. Empty when the Windows
// directory is unknown.
std::string SettingsFilePath(const char* lpszFile) {
    std::string name(lpszFile);
    for (char& c : name)
        if (c == '\\') c = '/';
    if (name.find('/') != std::string::npos) return name;
    const std::string directory = WindowsDirectoryPath();
    if (directory.empty() || name.empty()) return {};
    return directory == "/" ? directory + name : directory + "/" + name;
}

std::string ParentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string LowerCaseAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// ---------------------------------------------------------------------------
// Checks against the disk

std::atomic<std::uint64_t> g_fileChecks{0};
std::atomic<std::uint64_t> g_exportCall{1};

// stat() that counts as one check of a settings file against the disk.
bool CountedStat(const std::string& path, struct stat* pInfo) {
    g_fileChecks.fetch_add(1, std::memory_order_relaxed);
    return stat(path.c_str(), pInfo) == 0;
}

// ---------------------------------------------------------------------------
// Reading and writing whole files

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }
    int Close() {
        const int result = m_fd >= 0 ? close(m_fd) : 0;
        m_fd = -1;
        return result;
    }

  private:
    int m_fd;
};

bool ReadAll(int fd, std::string* pBytes) {
    char chunk[16384];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got == 0) return true;
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        pBytes->append(chunk, static_cast<std::size_t>(got));
    }
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = write(fd, bytes.data(), bytes.size());
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

enum class ReadOutcome { kRead, kMissing, kFailed };

struct FileContents {
    std::string bytes;
    struct stat info {};
};

ReadOutcome ReadWholeFile(const std::string& path, FileContents* pContents) {
    FileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.Valid()) return errno == ENOENT ? ReadOutcome::kMissing : ReadOutcome::kFailed;
    if (fstat(fd.Get(), &pContents->info) != 0 || !S_ISREG(pContents->info.st_mode))
        return ReadOutcome::kFailed;
    return ReadAll(fd.Get(), &pContents->bytes) ? ReadOutcome::kRead : ReadOutcome::kFailed;
}

// ---------------------------------------------------------------------------
// The cache: one parsed document per file, checked against the disk at most
// once per export call.

struct FileEntry {
    bool exists = false;
    CachedIdentity identity;
    std::shared_ptr<const IniDocument> document;  // null: missing or unreadable
    std::uint64_t checkedInCall = 0;
};

// A settings file name as a caller gives it, and the file it was found as.
struct NameEntry {
    std::string resolved;
    bool missing = true;
    // For a missing file: its directory as it was when the name was resolved.
    // A file cannot appear in a directory without changing it.
    std::optional<CachedIdentity> directory;
    std::uint64_t checkedInCall = 0;
};

class ProfileCache {
  public:
    // The document of a settings file, or null when it is missing or cannot be read.
    std::shared_ptr<const IniDocument> Document(const std::string& path) {
        const std::uint64_t call = g_exportCall.load(std::memory_order_acquire);
        std::lock_guard lock(m_mutex);
        NameEntry& name = m_names[path];
        if (name.checkedInCall != call) Revalidate(path, name, call);
        return m_files[name.resolved].document;
    }

    // Records what a write just put into the file, so that the next read in the
    // same export call sees it without a check.
    void Remember(const std::string& path, const std::string& resolved, const Identity& identity,
                  std::shared_ptr<const IniDocument> document) {
        const std::uint64_t call = g_exportCall.load(std::memory_order_acquire);
        std::lock_guard lock(m_mutex);
        m_files[resolved] = FileEntry{true, TakenAt(identity), std::move(document), call};
        // A name that was missing may now find this file under another spelling.
        for (auto& [ignored, name] : m_names)
            if (name.missing) name.checkedInCall = 0;
        m_names[path] = NameEntry{resolved, false, std::nullopt, call};
    }

  private:
    void Revalidate(const std::string& path, NameEntry& name, std::uint64_t call) {
        name.checkedInCall = call;
        if (!name.resolved.empty()) {
            FileEntry& file = m_files[name.resolved];
            if (!name.missing) {
                if (file.checkedInCall == call && file.exists) return;
                if (CheckFile(name.resolved, file, call)) return;
            } else if (DirectoryUnchanged(name)) {
                return;
            }
        }
        // First use, or the file is gone or may have appeared: find it again.
        struct stat directoryInfo {};
        int systemCalls = 0;
        const std::string resolved = ResolvePathIgnoringCase(path, &systemCalls);
        g_fileChecks.fetch_add(static_cast<std::uint64_t>(systemCalls), std::memory_order_relaxed);
        name.directory.reset();
        if (CountedStat(ParentOf(resolved), &directoryInfo))
            name.directory = TakenAt(IdentityOf(directoryInfo));
        name.resolved = resolved;
        name.missing = !CheckFile(resolved, m_files[resolved], call);
    }

    bool DirectoryUnchanged(const NameEntry& name) {
        if (!name.directory) return false;
        struct stat info {};
        if (!CountedStat(ParentOf(name.resolved), &info)) return false;
        return StillCurrent(*name.directory, IdentityOf(info));
    }

    // Brings the entry up to date with the file; false when the file is missing.
    static bool CheckFile(const std::string& path, FileEntry& file, std::uint64_t call) {
        file.checkedInCall = call;
        struct stat info {};
        if (!CountedStat(path, &info)) {
            file = FileEntry{false, {}, nullptr, call};
            return false;
        }
        const Identity identity = IdentityOf(info);
        if (file.exists && StillCurrent(file.identity, identity)) return true;
        FileContents contents;
        const ReadOutcome outcome = ReadWholeFile(path, &contents);
        if (outcome == ReadOutcome::kMissing) {
            file = FileEntry{false, {}, nullptr, call};
            return false;
        }
        file.exists = true;
        if (outcome == ReadOutcome::kRead) {
            file.identity = TakenAt(IdentityOf(contents.info));
            file.document = std::make_shared<const IniDocument>(IniDocument::Parse(contents.bytes));
        } else {
            file.identity = TakenAt(identity);
            file.document = nullptr;
        }
        return true;
    }

    std::mutex m_mutex;
    std::unordered_map<std::string, NameEntry> m_names;
    std::unordered_map<std::string, FileEntry> m_files;
};

ProfileCache& Cache() {
    static ProfileCache cache;
    return cache;
}

// ---------------------------------------------------------------------------
// Copying into the caller's buffer

// ---------------------------------------------------------------------------
// Writing

bool CreateDirectories(const std::string& directory) {
    for (std::size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
        const std::string prefix = directory.substr(0, slash);
        if (mkdir(prefix.c_str(), kNewDirectoryMode) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return true;
    }
}

void SyncDirectory(const std::string& directory) {
    FileDescriptor fd(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The rename is already visible; a file system that cannot sync a
    // directory leaves it to the system to make it durable.
    if (fd.Valid()) fsync(fd.Get());
}

// An exclusive advisory lock on a lock file beside the settings file. The
// settings file itself cannot carry the lock: each write replaces it by
// rename, so a lock on the old file would not stop a writer of the new one.
class WriteLock {
  public:
    explicit WriteLock(const std::string& lockPath)
        : m_fd(open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kNewFileMode)) {
        if (!m_fd.Valid()) return;
        int result;
        do result = flock(m_fd.Get(), LOCK_EX);
        while (result != 0 && errno == EINTR);
        m_held = result == 0;
    }
    bool Held() const { return m_held; }

  private:
    FileDescriptor m_fd;  // closing it releases the lock
    bool m_held = false;
};

// Writes the bytes to a temporary file beside target, flushes it to the disk
// and renames it over target, so that target always holds either its old or
// its new bytes. The identity of the new file, or nullopt on failure (target
// is then untouched and the temporary file removed).
std::optional<Identity> ReplaceFile(const std::string& target, const std::string& temporary,
                                    std::string_view bytes, std::optional<mode_t> mode) {
    // A temporary file left by a writer that died is removed first.
    if (unlink(temporary.c_str()) != 0 && errno != ENOENT) return std::nullopt;
    FileDescriptor fd(open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                           kNewFileMode));
    if (!fd.Valid()) return std::nullopt;
    struct stat info {};
    bool written = WriteAll(fd.Get(), bytes) && (!mode || fchmod(fd.Get(), *mode) == 0) &&
                   fsync(fd.Get()) == 0 && rename(temporary.c_str(), target.c_str()) == 0;
    if (!written) {
        fd.Close();
        unlink(temporary.c_str());
        return std::nullopt;
    }
    SyncDirectory(ParentOf(target));
    if (fstat(fd.Get(), &info) != 0) info = {};
    return IdentityOf(info);
}

// The file a write goes to: the case-insensitive match, and for a symbolic
// link the file it points to, so that the link survives the rename.
std::string WriteTarget(const std::string& path) {
    std::string resolved = ResolvePathIgnoringCase(path);
    struct stat info {};
    if (lstat(resolved.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        if (char* real = realpath(resolved.c_str(), nullptr)) {
            resolved = real;
            std::free(real);
        }
    }
    return resolved;
}

bool WriteSettings(const char* lpszSection, const char* lpszKey, const char* lpszValue,
                   const std::string& path) {
    const bool deleting = lpszKey == nullptr || lpszValue == nullptr;
    if (!deleting && !IniDocument::CanStore(lpszSection, lpszKey, lpszValue)) return false;

    const std::string firstTarget = WriteTarget(path);
    const std::string directory = ParentOf(firstTarget);
    struct stat info {};
    // Nothing to delete where there is no file: success, and nothing created.
    if (deleting && lstat(firstTarget.c_str(), &info) != 0 && errno == ENOENT) return true;
    if (stat(directory.c_str(), &info) != 0 && !CreateDirectories(directory)) return false;
    const std::string lockName = LowerCaseAscii(BaseNameOf(path));
    const WriteLock lock(directory + "/." + lockName + ".lock");
    if (!lock.Held()) return false;

    // Inside the lock, the file as it is now: another program may have written
    // it since the cache last looked, or created it under another spelling.
    const std::string target = WriteTarget(path);
    FileContents contents;
    const ReadOutcome outcome = ReadWholeFile(target, &contents);
    if (outcome == ReadOutcome::kFailed) return false;
    const bool existed = outcome == ReadOutcome::kRead;

    auto document = std::make_shared<IniDocument>(IniDocument::Parse(contents.bytes));
    const profile::WriteOutcome written =
        profile::ApplyWrite(*document, lpszSection, lpszKey, lpszValue);
    if (written == profile::WriteOutcome::kRefused) return false;
    if (written == profile::WriteOutcome::kUnchanged) return true;
    const std::string bytes = document->Serialize();
    if (existed && bytes == contents.bytes) return true;

    std::optional<mode_t> mode;
    if (existed) mode = contents.info.st_mode & 07777;
    const std::optional<Identity> identity =
        ReplaceFile(target, directory + "/." + lockName + ".tmp", bytes, mode);
    if (!identity) return false;
    Cache().Remember(path, target, *identity, std::move(document));
    return true;
}

}  // namespace

int16_t GetPrivateProfileString(const char* lpszSection, const char* lpszKey,
                                const char* lpszDefault, char* lpszBuffer, int16_t nSize,
                                const char* lpszFile) {
    if (lpszBuffer == nullptr || nSize <= 0) return 0;
    const std::string path = lpszFile != nullptr ? SettingsFilePath(lpszFile) : std::string();
    const std::shared_ptr<const IniDocument> document =
        path.empty() ? nullptr : Cache().Document(path);
    return profile::ReadFromDocument(document.get(), lpszSection, lpszKey, lpszDefault, lpszBuffer,
                                     nSize);
}

int16_t WritePrivateProfileString(const char* lpszSection, const char* lpszKey,
                                  const char* lpszValue, const char* lpszFile) {
    if (lpszFile == nullptr) return 0;
    // All three null asks to flush the cache to disk: every write already is.
    if (lpszSection == nullptr) return (lpszKey == nullptr && lpszValue == nullptr) ? 1 : 0;
    const std::string path = SettingsFilePath(lpszFile);
    if (path.empty()) return 0;
    return WriteSettings(lpszSection, lpszKey, lpszValue, path) ? 1 : 0;
}

uint16_t GetWindowsDirectory(char* lpszBuffer, uint16_t nSize) {
    if (lpszBuffer == nullptr || nSize == 0) return 0;
    const std::string directory = WindowsDirectoryPath();
    return static_cast<uint16_t>(profile::CopyCut(
        directory, lpszBuffer, static_cast<int16_t>(std::min<uint16_t>(nSize, INT16_MAX))));
}

void BeginExportCall() {
    g_exportCall.fetch_add(1, std::memory_order_acq_rel);
}

std::uint64_t ProfileFileChecks() {
    return g_fileChecks.load(std::memory_order_relaxed);
}

}  // namespace varnelox::posix
