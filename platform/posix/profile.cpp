#include "platform/posix/profile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/ini_document.h"
#include "formats/profile_calls.h"
#include "module/text.h"
#include "platform/posix/file_identity.h"
#include "platform/posix/file_names.h"
#include "platform/posix/settings_directory.h"
#include "platform/posix/settings_files.h"
#include "platform/posix/settings_lock.h"
#include "platform/posix/system_calls.h"
#include "platform/profile_updates.h"

namespace varnelox::posix {

namespace {

using profile::IniDocument;

// New settings files and directories: as the umask allows.
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kPrivateFileMode = 0600;
constexpr mode_t kNewDirectoryMode = 0777;
// The unforeseeable part of a temporary file's name, as mkostemp fills it in.
constexpr std::string_view kTemporaryNameTail = "XXXXXX";

// ---------------------------------------------------------------------------
// The reason of the calling thread's last settings read or write: 0 after a
// success. A trivially destructible thread_local (see platform/thread_owned.h).

thread_local int t_nSettingsError = 0;

// Records the reason of a failure and gives false.
bool Failed(int nError) {
    t_nSettingsError = nError != 0 ? nError : EIO;
    return false;
}

bool Succeeded() {
    t_nSettingsError = 0;
    return true;
}

// ---------------------------------------------------------------------------
// Paths

// The path a settings file name stands for: a name without a directory lies in
// the Windows directory. Either separator separates. Empty when the Windows
// directory is unknown.
std::string SettingsFilePathIn(const std::string& directory, const char* lpszFile) {
    std::string name(lpszFile);
    for (char& c : name)
        if (c == '\\') c = '/';
    if (name.find('/') != std::string::npos) return name;
    if (directory.empty() || name.empty()) return {};
    return JoinPath(directory, name);
}

std::string LowerCaseAscii(std::string text) {
    for (char& c : text) c = text::FoldAscii(c);
    return text;
}

// ---------------------------------------------------------------------------
// Checks against the disk

std::atomic<std::uint64_t> g_fileChecks{0};
std::atomic<std::uint64_t> g_exportCall{1};
std::atomic<std::uint64_t> g_fileParses{0};

// stat() that counts as one check of a settings file against the disk.
bool CountedStat(const std::string& path, struct stat* pInfo) {
    g_fileChecks.fetch_add(1, std::memory_order_relaxed);
    return Sys().Stat(path.c_str(), pInfo) == 0;
}

// The status of what a settings file's name leads to, its links followed by
// the link rule (errno ELOOP for one the rule refuses), so that a refused
// link gives the same reason whatever the kernel's own link guard says. One
// check; more system calls only for a link.
bool CountedLookup(const std::string& path, struct stat* pInfo) {
    g_fileChecks.fetch_add(1, std::memory_order_relaxed);
    if (Sys().Lstat(path.c_str(), pInfo) != 0) return false;
    if (!S_ISLNK(pInfo->st_mode)) return true;
    std::string target;
    if (const int nError = FollowSettingsLinks(path, &target); nError != 0) {
        errno = nError;
        return false;
    }
    return Sys().Stat(target.c_str(), pInfo) == 0;
}

// ---------------------------------------------------------------------------
// Reading whole files

struct FileContents {
    std::string bytes;
    struct stat info {};
};

ReadOutcome ReadWholeFile(const std::string& path, FileContents* pContents, bool bFollowLinks) {
    return ReadSettingsFile(path, bFollowLinks, &pContents->bytes, &pContents->info);
}

// ---------------------------------------------------------------------------
// The cache: one parsed document per file, checked against the disk at most
// once per export call.

struct FileEntry {
    bool exists = false;
    CachedIdentity identity;
    std::shared_ptr<const IniDocument> document;  // null: missing or unreadable
    std::shared_ptr<const std::string> bytes;     // what document was parsed from
    std::uint64_t checkedInCall = 0;
    int nError = 0;  // why the file could not be read; 0 for one read or missing
};

// A settings file name as callers give it ("BRIMOLAX.INI", or a path), the
// path it stands for in the settings directory, and the file it was found
// as. A call finds its name's slot by comparing the name with the few that
// callers use, never by building and hashing the path.
struct NameSlot {
    std::string given;
    std::string path;            // SettingsFilePathIn(the settings directory, given)
    std::string resolved;        // path as found without regard to case; empty: not yet
    FileEntry* pFile = nullptr;  // the entry of resolved
    bool missing = true;
    // For a missing file: its directory as it was when the name was resolved.
    // A file cannot appear in a directory without changing it.
    std::optional<CachedIdentity> directory;
    std::uint64_t checkedInCall = 0;
};

// How a check found a file.
enum class FileCheck {
    kUnchanged,  // as the entry has it, which is still current
    kPresent,    // there, and the entry now holds what it holds
    kMissing,    // not there (or not a regular file)
};

// Names kept at most: the suite's three files under a few spellings. A
// caller naming more files than this makes the slots start over.
constexpr std::size_t kMostNameSlots = 32;

class ProfileCache {
  public:
    // The document of a settings file named as a caller names it, or null
    // when it is missing or cannot be read; *pError gets why it could not be
    // read (0 when it was read or is missing).
    std::shared_ptr<const IniDocument> Document(const char* lpszFile, int* pError) {
        std::lock_guard lock(m_mutex);
        const FileEntry* pFile = CheckedFile(lpszFile);
        *pError = pFile != nullptr ? pFile->nError : 0;
        return pFile != nullptr ? pFile->document : nullptr;
    }

    // The revision of the document that Document would give (see
    // GetProfileRevision), without taking a share of it.
    std::uint64_t Revision(const char* lpszFile, int* pError) {
        std::lock_guard lock(m_mutex);
        const FileEntry* pFile = CheckedFile(lpszFile);
        *pError = pFile != nullptr ? pFile->nError : 0;
        return pFile != nullptr && pFile->document ? pFile->document->Revision()
                                                   : profile::kNoDocumentRevision;
    }

    // The path that a settings file name stands for (see SettingsFilePathIn)
    // for a write: in the settings directory as the environment gives it now,
    // which reads then take too. Empty when there is none.
    std::string WritePathOf(const char* lpszFile) {
        std::lock_guard lock(m_mutex);
        RereadDirectory();
        return SettingsFilePathIn(m_directory, lpszFile);
    }

    // Forgets the settings directory and every name's path: the next call
    // takes the directory from the environment again and finds each file anew.
    void ForgetPaths() {
        std::lock_guard lock(m_mutex);
        m_bDirectoryKnown = false;
        m_slots.clear();
        m_files.clear();
    }

    // Around the host's fork: held still before it, made anew in the child.
    void PrepareFork() { m_mutex.lock(); }
    void ParentAfterFork() { m_mutex.unlock(); }
    void ChildAfterFork() { new (&m_mutex) std::mutex; }

    // Records what a write just put into the file (the document and the bytes
    // it was serialized to), so that the next read in the same export call
    // sees it without a check. Never fails: the file is already in place, so
    // when memory runs out here the entries are only marked for a fresh look.
    void Remember(const std::string& path, const std::string& resolved, const Identity& identity,
                  std::shared_ptr<const IniDocument> document,
                  std::shared_ptr<const std::string> bytes) noexcept {
        const std::uint64_t call = g_exportCall.load(std::memory_order_acquire);
        std::lock_guard lock(m_mutex);
        try {
            FileEntry& file = m_files[resolved];
            file =
                FileEntry{true, TakenAt(identity), std::move(document), std::move(bytes), call, 0};
            for (const std::unique_ptr<NameSlot>& slot : m_slots) {
                if (slot->path == path) {
                    slot->resolved = resolved;
                    slot->pFile = &file;
                    slot->missing = false;
                    slot->directory.reset();
                    slot->checkedInCall = call;
                } else if (slot->missing) {
                    // A name that was missing may now find this file under
                    // another spelling.
                    slot->checkedInCall = 0;
                }
            }
        } catch (...) {
            if (const auto file = m_files.find(resolved); file != m_files.end())
                file->second = FileEntry{};
            for (const std::unique_ptr<NameSlot>& slot : m_slots) slot->checkedInCall = 0;
        }
    }

  private:
    // The entry of the file the name stands for, checked in this export call;
    // null when the name stands for no path.
    const FileEntry* CheckedFile(const char* lpszFile) {
        const std::uint64_t call = g_exportCall.load(std::memory_order_acquire);
        NameSlot* pSlot = SlotOf(lpszFile);
        if (pSlot == nullptr) return nullptr;
        if (pSlot->checkedInCall != call) Revalidate(*pSlot, call);
        return pSlot->pFile;
    }

    // The settings directory, taken from the environment at the first use.
    const std::string& Directory() {
        if (!m_bDirectoryKnown) {
            m_directory = WindowsDirectoryPath();
            m_bDirectoryKnown = true;
        }
        return m_directory;
    }

    // The slot of the name, made at its first use; null for a name that
    // stands for no path (no settings directory is known).
    NameSlot* SlotOf(const char* lpszFile) {
        for (const std::unique_ptr<NameSlot>& slot : m_slots) {
            if (std::strcmp(slot->given.c_str(), lpszFile) != 0) continue;
            // Without a settings directory, each call looks for one again.
            if (slot->path.empty()) RereadDirectory();
            return slot->path.empty() ? nullptr : slot.get();
        }
        if (m_slots.size() >= kMostNameSlots) {
            // What the names found goes with them: memory stays bounded by
            // the files of the names in use.
            m_slots.clear();
            m_files.clear();
        }
        auto slot = std::make_unique<NameSlot>();
        slot->given = lpszFile;
        slot->path = SettingsFilePathIn(Directory(), lpszFile);
        m_slots.push_back(std::move(slot));
        return m_slots.back()->path.empty() ? nullptr : m_slots.back().get();
    }

    // Takes the settings directory from the environment again; when it moved,
    // every name stands for a path in the new one, each found anew.
    void RereadDirectory() {
        std::string directory = WindowsDirectoryPath();
        m_bDirectoryKnown = true;
        if (directory == m_directory) return;
        m_directory = std::move(directory);
        // No slot refers to an entry any longer: the files of the old
        // directory are let go.
        m_files.clear();
        for (const std::unique_ptr<NameSlot>& slot : m_slots) {
            NameSlot& renewed = *slot;
            renewed.path = SettingsFilePathIn(m_directory, renewed.given.c_str());
            renewed.resolved.clear();
            renewed.pFile = nullptr;
            renewed.missing = true;
            renewed.directory.reset();
            renewed.checkedInCall = 0;
        }
    }

    void Revalidate(NameSlot& slot, std::uint64_t call) {
        slot.checkedInCall = call;
        if (slot.pFile != nullptr) {
            FileEntry& file = *slot.pFile;
            if (!slot.missing) {
                if (file.checkedInCall == call && file.exists) return;
                if (CheckFile(slot.resolved, file, call) != FileCheck::kMissing) return;
            } else if (DirectoryUnchanged(slot)) {
                return;
            }
        }
        // First use, or the file is gone or may have appeared: find it again,
        // in the settings directory as the environment now gives it.
        if (slot.pFile != nullptr) {
            RereadDirectory();
            if (slot.path.empty()) {
                slot.pFile = &m_noFile;
                slot.checkedInCall = call;
                return;
            }
        }
        slot.checkedInCall = call;
        struct stat directoryInfo {};
        int systemCalls = 0;
        std::string resolved = ResolvePathIgnoringCase(slot.path, &systemCalls);
        g_fileChecks.fetch_add(static_cast<std::uint64_t>(systemCalls), std::memory_order_relaxed);
        slot.directory.reset();
        if (CountedStat(ParentOf(resolved), &directoryInfo))
            slot.directory = TakenAt(IdentityOf(directoryInfo));
        FileEntry& file = m_files[resolved];
        slot.resolved = std::move(resolved);
        slot.pFile = &file;
        slot.missing = CheckFile(slot.resolved, file, call) == FileCheck::kMissing;
    }

    bool DirectoryUnchanged(const NameSlot& slot) {
        if (!slot.directory) return false;
        struct stat info {};
        if (!CountedStat(ParentOf(slot.resolved), &info)) return false;
        return StillCurrent(*slot.directory, IdentityOf(info));
    }

    // Brings the entry up to date with the file (also when something other
    // than a regular file is in its place, which reads as missing).
    static FileCheck CheckFile(const std::string& path, FileEntry& file, std::uint64_t call) {
        file.checkedInCall = call;
        struct stat info;  // NOLINT: filled by the lookup, read only after it succeeded
        if (!CountedLookup(path, &info)) {
            file = FileEntry{false, {}, nullptr, nullptr, call, errno == ENOENT ? 0 : errno};
            return FileCheck::kMissing;
        }
        if (!S_ISREG(info.st_mode)) {
            file = FileEntry{false, {}, nullptr, nullptr, call, EINVAL};
            return FileCheck::kMissing;
        }
        const Identity identity = IdentityOf(info);
        if (file.exists && StillCurrent(file.identity, identity)) return FileCheck::kUnchanged;
        file.exists = true;
        // A file over the limit is unreadable; its identity is kept, so that it
        // is not looked at again until it changes.
        if (!IsReadableSettingsFile(info)) {
            file = FileEntry{true, TakenAt(identity), nullptr, nullptr, call, EFBIG};
            return FileCheck::kPresent;
        }
        FileContents contents;
        const ReadOutcome outcome = ReadWholeFile(path, &contents, true);
        const int nError = errno;
        if (outcome == ReadOutcome::kMissing) {
            file = FileEntry{false, {}, nullptr, nullptr, call, nError == ENOENT ? 0 : nError};
            return FileCheck::kMissing;
        }
        if (outcome == ReadOutcome::kRead) {
            file.identity = TakenAt(IdentityOf(contents.info));
            file.nError = 0;
            // Read again while it settles, a file mostly holds what it held:
            // the document parsed from the same bytes serves on.
            if (!file.document || !file.bytes || *file.bytes != contents.bytes) {
                g_fileParses.fetch_add(1, std::memory_order_relaxed);
                file.document =
                    std::make_shared<const IniDocument>(IniDocument::Parse(contents.bytes));
                file.bytes = std::make_shared<const std::string>(std::move(contents.bytes));
            }
        } else {
            // Unreadable (a link the rule does not follow, no permission): its
            // identity is kept, as for a file over the limit.
            file.identity = TakenAt(identity);
            file.document = nullptr;
            file.bytes = nullptr;
            file.nError = nError;
        }
        return FileCheck::kPresent;
    }

    std::mutex m_mutex;
    bool m_bDirectoryKnown = false;
    std::string m_directory;
    std::vector<std::unique_ptr<NameSlot>> m_slots;
    // By resolved path; an entry's address stays while the map grows.
    std::unordered_map<std::string, FileEntry> m_files;
    // What a name reads as when no settings directory is known.
    FileEntry m_noFile;
};

ProfileCache& Cache() {
    static ProfileCache cache;
    return cache;
}

// ---------------------------------------------------------------------------
// Writing

// 0, or the reason why the directory could not be made.
int CreateDirectories(const std::string& directory) {
    for (std::size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
        const std::string prefix = directory.substr(0, slash);
        if (Sys().Mkdir(prefix.c_str(), kNewDirectoryMode) != 0 && errno != EEXIST) return errno;
        if (slash == std::string::npos) return 0;
    }
}

void SyncDirectory(const std::string& directory) {
    FileDescriptor fd(Sys().Open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    // The rename is already visible; a file system that cannot sync a
    // directory leaves it to the system to make it durable.
    if (fd.Valid()) (void)Sys().Fsync(fd.Get());
}

// The mode a new settings file gets: what creating it with kNewFileMode would
// give under the process's umask. The umask is read from the system, not set
// and restored, which would change it for other threads' files meanwhile.
mode_t NewSettingsFileMode() {
    FileContents status;
    if (ReadWholeFile("/proc/self/status", &status, false) == ReadOutcome::kRead) {
        const std::size_t at = status.bytes.find("\nUmask:");
        if (at != std::string::npos) {
            const mode_t mask = static_cast<mode_t>(
                std::strtoul(status.bytes.c_str() + at + sizeof "\nUmask:" - 1, nullptr, 8));
            return kNewFileMode & ~mask & 0777;
        }
    }
    return kPrivateFileMode;  // the umask is unknown: the safe choice
}

// Gives the new file the old one's owner and group where the writer may: root
// can give a file back to its owner; another user who may write the file can
// keep only its group, as the system lets no one else give a file away. False
// when neither could be kept: the writer's own stay.
bool KeepOwnerAndGroup(int fd, const struct stat& old) {
    if (old.st_uid == geteuid() && old.st_gid == getegid()) return true;
    if (Sys().Fchown(fd, old.st_uid, old.st_gid) == 0) return true;
    return Sys().Fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
}

// Gives the new file the old one's owner, group and mode (or the mode of a new
// file): the mode last, once the contents are complete, since a change of
// owner clears the set-id bits.
bool TakeOverOwnerAndMode(int fd, const struct stat* pOld) {
    if (pOld == nullptr) return Sys().Fchmod(fd, NewSettingsFileMode()) == 0;
    KeepOwnerAndGroup(fd, *pOld);
    return Sys().Fchmod(fd, pOld->st_mode & 07777) == 0;
}

// A temporary file that a replacement made: removed when the object goes,
// unless it was renamed into place.
class TemporaryFile {
  public:
    // Creates one of an unforeseeable name from the pattern, for its owner
    // only and exclusively (nothing planted under the name is ever opened).
    explicit TemporaryFile(std::string pattern)
        : m_path(std::move(pattern)),
          m_fd(Sys().Mkostemp(m_path.data(), O_CLOEXEC)),
          m_bPlaced(!m_fd.Valid()) {}
    ~TemporaryFile() {
        const int nError = errno;
        m_fd.Close();
        if (!m_bPlaced) (void)Sys().Unlink(m_path.c_str());
        errno = nError;
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool Valid() const { return m_fd.Valid(); }
    int Get() const { return m_fd.Get(); }
    const std::string& Path() const { return m_path; }
    void Placed() { m_bPlaced = true; }

  private:
    std::string m_path;
    FileDescriptor m_fd;
    bool m_bPlaced;
};

// Writes the bytes to a temporary file beside target, flushes it to the disk
// and renames it over target, so that target always holds either its old or
// its new bytes. The temporary file is readable and writable by its owner
// only until its contents are complete, so that a private file does not leak
// through it while it is written or when a writer dies. The identity of the
// new file, or nullopt on failure (errno says why; target is then untouched
// and the temporary file removed).
std::optional<Identity> ReplaceFile(const std::string& target, const std::string& pattern,
                                    std::string_view bytes, const struct stat* pOld) {
    const std::string directory = ParentOf(target);
    TemporaryFile temporary(pattern);
    if (!temporary.Valid()) return std::nullopt;
    if (!WriteAll(temporary.Get(), bytes) || !TakeOverOwnerAndMode(temporary.Get(), pOld) ||
        Sys().Fsync(temporary.Get()) != 0 ||
        Sys().Rename(temporary.Path().c_str(), target.c_str()) != 0)
        return std::nullopt;
    temporary.Placed();
    SyncDirectory(directory);
    struct stat info {};
    if (Sys().Fstat(temporary.Get(), &info) != 0) info = {};
    return IdentityOf(info);
}

// The file a write goes to: the case-insensitive match, and for a symbolic
// link the file it points to, so that the link survives the rename. Each link
// on the way must pass the link rule; nullopt (errno set) when one does not.
std::optional<std::string> WriteTarget(const std::string& path) {
    std::string target;
    const int nError = FollowSettingsLinks(ResolvePathIgnoringCase(path), &target);
    if (nError == 0) return target;
    errno = nError;
    return std::nullopt;
}

using platform::GatheredWrite;

bool CanStoreWrite(const char* lpszSection, const char* lpszKey, const char* lpszValue) {
    const bool deleting = lpszKey == nullptr || lpszValue == nullptr;
    return deleting || IniDocument::CanStore(lpszSection, lpszKey, lpszValue);
}

// A file of the settings file's writers beside it in directory: its lock file
// (".lock"), its turnstile (".turn") or the temporary files of replacements
// (".tmp", then an unforeseeable part).
std::string WritersFilePath(const std::string& directory, const std::string& path,
                            const char* lpszSuffix) {
    return directory + "/." + LowerCaseAscii(BaseNameOf(path)) + lpszSuffix;
}

// Removes what writers of the file that died left behind: temporary files of
// its pattern (and of the fixed name that earlier writers used) that belong to
// this user. Called under the file's lock, when no writer of it is at work.
void RemoveStaleTemporaryFiles(const std::string& directory, const std::string& stem) {
    const std::string prefix = BaseNameOf(stem);
    std::vector<std::string> stale;
    DirectoryStream dir(directory);
    while (const char* lpszEntry = dir.Next()) {
        const std::string_view name(lpszEntry);
        const bool bOurs =
            name == prefix || (name.size() == prefix.size() + 1 + kTemporaryNameTail.size() &&
                               name.starts_with(prefix) && name[prefix.size()] == '.');
        if (bOurs) stale.emplace_back(name);
    }
    for (const std::string& name : stale) {
        const std::string path = JoinPath(directory, name);
        struct stat info {};
        if (Sys().Lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            info.st_uid == geteuid())
            (void)Sys().Unlink(path.c_str());
    }
}

// 0, or the reason why the settings directory is not there and could not be made.
int EnsureDirectory(const std::string& directory) {
    struct stat info {};
    if (Sys().Stat(directory.c_str(), &info) == 0) return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
    return CreateDirectories(directory);
}

// Takes the write lock of the settings file, in directory; pSettingsFile is
// the status of its write target, or null when there is none. False (the
// reason recorded) when the lock could not be had.
bool LockSettingsFile(const std::string& directory, const std::string& path,
                      const struct stat* pSettingsFile, std::optional<SettingsLock>& lock) {
    lock.emplace(WritersFilePath(directory, path, ".lock"),
                 WritersFilePath(directory, path, ".turn"), pSettingsFile);
    return lock->Held() || Failed(lock->Error());
}

// Stores the writes, in order, as one replacement of the file, made under its
// write lock: readers see the file with none of them or with all of them.
// False (the reason recorded) when they could not be stored.
bool StoreWrites(const std::string& path, const std::vector<GatheredWrite>& writes) {
    const bool onlyDeletes = std::all_of(
        writes.begin(), writes.end(), [](const GatheredWrite& write) { return write.Deletes(); });
    const std::optional<std::string> firstTarget = WriteTarget(path);
    if (!firstTarget) return Failed(errno);
    const std::string directory = ParentOf(*firstTarget);
    struct stat info {};
    const bool found = Sys().Lstat(firstTarget->c_str(), &info) == 0;
    const int nLookError = errno;
    if (!found && nLookError != ENOENT) return Failed(nLookError);
    // Nothing to delete where there is no file: success, and nothing created.
    if (onlyDeletes && !found) return Succeeded();
    // Something other than a regular file reads as missing and is never
    // replaced; a file over the size limit is left as it is.
    if (found && !S_ISREG(info.st_mode)) return onlyDeletes ? Succeeded() : Failed(EINVAL);
    if (found && !IsReadableSettingsFile(info)) return Failed(EFBIG);
    if (const int nError = EnsureDirectory(directory); nError != 0) return Failed(nError);
    std::optional<SettingsLock> lock;
    if (!LockSettingsFile(directory, path, found ? &info : nullptr, lock)) return false;

    // Inside the lock, the file as it is now: another program may have written
    // it since the cache last looked, or created it under another spelling.
    // The target is no link now; one that appears since is not followed.
    const std::optional<std::string> target = WriteTarget(path);
    if (!target) return Failed(errno);
    FileContents contents;
    const ReadOutcome outcome = ReadWholeFile(*target, &contents, false);
    if (outcome == ReadOutcome::kFailed) return Failed(errno);
    const bool existed = outcome == ReadOutcome::kRead;
    if (!existed && Sys().Lstat(target->c_str(), &info) == 0)
        return onlyDeletes ? Succeeded() : Failed(EINVAL);

    auto document = std::make_shared<IniDocument>(IniDocument::Parse(contents.bytes));
    bool changed = false;
    for (std::size_t i = 0; i < writes.size(); ++i) {
        const GatheredWrite& write = writes[i];
        const profile::WriteOutcome written =
            profile::ApplyWrite(*document, write.section.c_str(), write.Key(), write.Value());
        if (written == profile::WriteOutcome::kRefused) return Failed(EINVAL);
        changed = changed || written == profile::WriteOutcome::kChanged;
        // Each write sees the file as the one before left it, as if each had
        // been stored on its own (a file emptied by a removal takes the usual
        // line ends for the lines written after it).
        if (i + 1 < writes.size() && written == profile::WriteOutcome::kChanged)
            *document = IniDocument::Parse(document->Serialize());
    }
    if (!changed) return Succeeded();
    std::string bytes = document->Serialize();
    if (existed && bytes == contents.bytes) return Succeeded();
    if (bytes.size() > static_cast<std::size_t>(kSettingsFileSizeLimit)) return Failed(EFBIG);

    const std::string stem = WritersFilePath(ParentOf(*target), path, ".tmp");
    RemoveStaleTemporaryFiles(ParentOf(*target), stem);
    // Everything the cache takes is made before the file is replaced: once it
    // is, the write has succeeded, whatever memory is left. It is cached under
    // the name a read finds (a link's own path, which a read follows by the
    // link rule again once the file changes), not where it led.
    const std::string resolvedName = ResolvePathIgnoringCase(path);
    auto stored = std::make_shared<const std::string>(std::move(bytes));
    const std::optional<Identity> identity =
        ReplaceFile(*target, stem + "." + std::string(kTemporaryNameTail), *stored,
                    existed ? &contents.info : nullptr);
    if (!identity) return Failed(errno);
    Cache().Remember(path, resolvedName, *identity, std::move(document), std::move(stored));
    return Succeeded();
}

bool SameSettingsFile(std::string_view first, std::string_view second) {
    return profile::NameEqual{}(first, second);
}

// The writes of one operation, gathered and stored together.
using Updates = platform::ProfileUpdates<&SameSettingsFile>;

}  // namespace

int16_t GetPrivateProfileString(const char* lpszSection, const char* lpszKey,
                                const char* lpszDefault, char* lpszBuffer, int16_t nSize,
                                const char* lpszFile) {
    if (lpszBuffer == nullptr || nSize <= 0) return 0;
    int nError = 0;
    const std::shared_ptr<const IniDocument> document =
        lpszFile != nullptr ? Cache().Document(lpszFile, &nError) : nullptr;
    t_nSettingsError = nError;
    return profile::ReadFromDocument(document.get(), lpszSection, lpszKey, lpszDefault, lpszBuffer,
                                     nSize);
}

std::uint64_t GetProfileRevision(const char* lpszFile) {
    int nError = 0;
    const std::uint64_t nRevision =
        lpszFile != nullptr ? Cache().Revision(lpszFile, &nError) : profile::kNoDocumentRevision;
    t_nSettingsError = nError;
    return nRevision;
}

int16_t WritePrivateProfileString(const char* lpszSection, const char* lpszKey,
                                  const char* lpszValue, const char* lpszFile) {
    if (lpszFile == nullptr) return Failed(EINVAL);
    // All three null asks to flush the cache to disk: every write already is.
    if (lpszSection == nullptr)
        return (lpszKey == nullptr && lpszValue == nullptr) ? Succeeded() : Failed(EINVAL);
    const std::string path = Cache().WritePathOf(lpszFile);
    if (path.empty()) return Failed(ENOENT);
    const bool storable = CanStoreWrite(lpszSection, lpszKey, lpszValue);
    GatheredWrite write = GatheredWrite::Of(lpszSection, lpszKey, lpszValue);
    if (Updates::Gather(path, write, storable)) return storable ? 1 : Failed(EINVAL);
    if (!storable) return Failed(EINVAL);
    return StoreWrites(path, {std::move(write)}) ? 1 : 0;
}

int16_t BeginProfileUpdate(const char* lpszFile) {
    if (lpszFile == nullptr) return 0;
    const std::string path = Cache().WritePathOf(lpszFile);
    if (path.empty()) return 0;
    return Updates::Begin(path);
}

int16_t EndProfileUpdate(const char* lpszFile, int16_t bStore) {
    if (lpszFile == nullptr) return 0;
    bool bStoreRan = false;
    const int16_t nStored = Updates::End(Cache().WritePathOf(lpszFile), bStore,
                                         [&](const platform::ProfileUpdate& update) {
                                             bStoreRan = true;
                                             return StoreWrites(update.file, update.writes);
                                         });
    // Not stored because one of the gathered writes was refused.
    if (nStored == 0 && !bStoreRan && bStore != 0) Failed(EINVAL);
    return nStored;
}

bool RunHoldingWriteLock(const char* lpszFile, const std::function<void()>& body) {
    if (lpszFile == nullptr) return Failed(EINVAL);
    const std::string path = Cache().WritePathOf(lpszFile);
    if (path.empty()) return Failed(ENOENT);
    const std::optional<std::string> target = WriteTarget(path);
    if (!target) return Failed(errno);
    const std::string directory = ParentOf(*target);
    if (const int nError = EnsureDirectory(directory); nError != 0) return Failed(nError);
    struct stat settingsFile {};
    const bool found = Sys().Stat(target->c_str(), &settingsFile) == 0;
    std::optional<SettingsLock> lock;
    if (!LockSettingsFile(directory, path, found ? &settingsFile : nullptr, lock)) return false;
    Succeeded();
    // What the cache holds was checked before the lock was had; another
    // writer may have changed the file since.
    g_exportCall.fetch_add(1, std::memory_order_acq_rel);
    body();
    return true;
}

int LastSettingsError() {
    return t_nSettingsError;
}

void RecordSettingsError(int nError) {
    Failed(nError);
}

uint16_t GetWindowsDirectory(char* lpszBuffer, uint16_t nSize) {
    if (lpszBuffer == nullptr || nSize == 0) return 0;
    const std::string directory = WindowsDirectoryPath();
    return static_cast<uint16_t>(profile::CopyCut(
        directory, lpszBuffer, static_cast<int16_t>(std::min<uint16_t>(nSize, INT16_MAX))));
}

void ForgetSettingsPaths() {
    Cache().ForgetPaths();
}

void BeginExportCall() {
    g_exportCall.fetch_add(1, std::memory_order_acq_rel);
    StartCallLockWait();
    Updates::DropAll();
}

void PrepareForkOfProfileService() {
    Updates::PrepareFork();
    Cache().PrepareFork();
}

void ParentAfterForkOfProfileService() {
    Cache().ParentAfterFork();
    Updates::ParentAfterFork();
}

void ChildAfterForkOfProfileService() {
    Cache().ChildAfterFork();
    Updates::ChildAfterFork();
}

std::uint64_t ProfileFileChecks() {
    return g_fileChecks.load(std::memory_order_relaxed);
}

std::uint64_t ProfileFileParses() {
    return g_fileParses.load(std::memory_order_relaxed);
}

}  // namespace varnelox::posix
