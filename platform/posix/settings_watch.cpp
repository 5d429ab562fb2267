#include "platform/posix/settings_watch.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "module/text.h"
#include "platform/posix/file_names.h"
#include "platform/posix/profile.h"

namespace varnelox::posix {

namespace {

// What makes a settings file in the watched directory count as changed. The
// settings writer replaces a file by renaming a temporary file over it (a
// move to the file's name) under a lock file beside it; both have names of
// their own and so never count. The writer closes the renamed file only after
// flushing the directory, so a close after writing is no event here: it would
// report the same save twice. Another program that writes a file in place
// shows as modifications (truncating included), the last of them after its
// last byte; it may also create a file, link one in, change its permissions,
// or remove it.
constexpr std::uint32_t kFileEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_ATTRIB;
// A directory watched for settings files: the Windows directory, or the
// directory that a settings file's symbolic link leads into.
constexpr std::uint32_t kDirectoryMask =
    kFileEvents | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;
// The watched directory itself is gone: removed, renamed, or unmounted (the
// kernel then drops the watch and says so with IN_IGNORED).
constexpr std::uint32_t kDirectoryGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;
// A directory on the way to a missing Windows directory appeared.
constexpr std::uint32_t kEntryAppeared = IN_CREATE | IN_MOVED_TO;

// Steps of following a directory that appears while its watch is being set;
// what is still moving after that is followed at the next drain.
constexpr int kMaxArmSteps = 8;

// Room for at least one event with the longest name.
constexpr std::size_t kEventBufferSize = 4096;
static_assert(kEventBufferSize >= sizeof(inotify_event) + NAME_MAX + 1);

enum class Target {
    kNone,               // nothing watched
    kSettingsDirectory,  // the Windows directory itself
    kAncestor,           // its nearest existing ancestor, until it appears
};

// A settings file that is a symbolic link is read, and written, where the
// link leads: that file's directory is watched for its name too.
struct LinkWatch {
    int wd;
    std::string name;  // the file the link leads to, in that directory
    std::uint32_t dwChangeBit;
};

struct WatchState {
    int fd = -1;
    int wd = -1;
    Target target = Target::kNone;
    std::string directory;     // the Windows directory the watch was set for
    std::string awaitedEntry;  // kAncestor: the entry whose appearance matters
    std::vector<LinkWatch> links;
    std::span<const WatchedSettingsFile> files;  // the caller's table, in static storage
};

// Built in static storage and never destroyed, like the module lock: the
// unload routine that closes the descriptor may run after static destructors.
WatchState& State() {
    alignas(WatchState) static unsigned char storage[sizeof(WatchState)];
    static WatchState* state = new (storage) WatchState;
    return *state;
}

std::mutex g_watchLock;

std::uint32_t AllBits(std::span<const WatchedSettingsFile> files) {
    std::uint32_t bits = 0;
    for (const WatchedSettingsFile& file : files) bits |= file.dwChangeBit;
    return bits;
}

std::uint32_t BitsOfName(const char* lpszName, std::span<const WatchedSettingsFile> files) {
    std::uint32_t bits = 0;
    for (const WatchedSettingsFile& file : files)
        if (text::EqualsFolded(lpszName, file.lpszName)) bits |= file.dwChangeBit;
    return bits;
}

std::string WindowsDirectory() {
    char buffer[PATH_MAX];
    const uint16_t nLength = GetWindowsDirectory(buffer, sizeof buffer);
    return nLength != 0 ? std::string(buffer, nLength) : std::string();
}

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Where to watch for the directory: the directory itself when it exists
// (awaited entry empty), else its nearest existing ancestor and the entry of
// that ancestor on the way to the directory. Found as the settings service
// finds files: without regard to case in each component.
struct WatchPoint {
    std::string path;
    std::string awaitedEntry;
    bool operator==(const WatchPoint&) const = default;
};

std::optional<WatchPoint> LocateWatchPoint(const std::string& directory) {
    std::string child = ResolvePathIgnoringCase(directory);
    if (IsDirectory(child)) return WatchPoint{child, {}};
    for (std::string parent = ParentOf(child); parent != child;
         child = parent, parent = ParentOf(parent)) {
        if (IsDirectory(parent)) return WatchPoint{parent, child.substr(child.rfind('/') + 1)};
    }
    return std::nullopt;
}

void RemoveLinkWatches(WatchState& state) {
    for (const LinkWatch& link : state.links)
        if (link.wd != state.wd) inotify_rm_watch(state.fd, link.wd);
    state.links.clear();
}

// Watches where each settings file that is a symbolic link leads. A link
// into the Windows directory itself shares its watch.
void WatchLinkTargets(WatchState& state) {
    RemoveLinkWatches(state);
    if (state.target != Target::kSettingsDirectory) return;
    for (const WatchedSettingsFile& file : state.files) {
        const std::string path = ResolvePathIgnoringCase(state.directory + "/" + file.lpszName);
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) continue;
        // A link that leads nowhere is replaced by the next save, in this directory.
        char* real = realpath(path.c_str(), nullptr);
        if (real == nullptr) continue;
        const std::string target(real);
        std::free(real);
        const int wd = inotify_add_watch(state.fd, ParentOf(target).c_str(), kDirectoryMask);
        if (wd >= 0) state.links.push_back({wd, BaseNameOf(target), file.dwChangeBit});
    }
}

void RemoveWatch(WatchState& state) {
    RemoveLinkWatches(state);
    if (state.wd >= 0) inotify_rm_watch(state.fd, state.wd);
    state.wd = -1;
    state.target = Target::kNone;
    state.awaitedEntry.clear();
}

// Sets the watch for the current Windows directory; false when none could be set.
bool Arm(WatchState& state) {
    RemoveWatch(state);
    state.directory = WindowsDirectory();
    if (state.directory.empty()) return false;
    for (int nStep = 0; nStep < kMaxArmSteps; ++nStep) {
        const std::optional<WatchPoint> point = LocateWatchPoint(state.directory);
        if (!point) return false;
        const bool bDirectory = point->awaitedEntry.empty();
        const std::uint32_t mask =
            bDirectory ? kDirectoryMask
                       : kEntryAppeared | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
        RemoveWatch(state);
        state.wd = inotify_add_watch(state.fd, point->path.c_str(), mask);
        if (state.wd < 0) return false;
        state.target = bDirectory ? Target::kSettingsDirectory : Target::kAncestor;
        state.awaitedEntry = point->awaitedEntry;
        // A directory that appeared while the watch was set would bring no
        // event: look once more, now that the watch is in place.
        if (LocateWatchPoint(state.directory) == point) break;
    }
    WatchLinkTargets(state);
    return state.wd >= 0;
}

// The bits of the settings files present in the Windows directory: those
// that changed when the directory appeared.
std::uint32_t PresentFileBits(const std::string& directory,
                              std::span<const WatchedSettingsFile> files) {
    std::uint32_t bits = 0;
    for (const WatchedSettingsFile& file : files) {
        struct stat info {};
        if (lstat(ResolvePathIgnoringCase(directory + "/" + file.lpszName).c_str(), &info) == 0)
            bits |= file.dwChangeBit;
    }
    return bits;
}

struct Drained {
    std::uint32_t bits = 0;
    bool bRearm = false;
    bool bLinksMoved = false;  // a settings file changed: it may be a link now, or no more
};

// An event of a directory that a settings file's link leads into.
void TakeLinkEvent(const WatchState& state, const inotify_event& event, const char* lpszName,
                   Drained& drained) {
    for (const LinkWatch& link : state.links) {
        if (link.wd != event.wd) continue;
        if ((event.mask & kDirectoryGone) != 0) {
            drained.bits |= link.dwChangeBit;
            drained.bLinksMoved = true;
        } else if ((event.mask & kFileEvents) != 0 && link.name == lpszName) {
            drained.bits |= link.dwChangeBit;
        }
    }
}

void TakeEvent(WatchState& state, const inotify_event& event,
               std::span<const WatchedSettingsFile> files, Drained& drained) {
    if ((event.mask & IN_Q_OVERFLOW) != 0) {
        // Events were lost: anything may have changed.
        drained.bits |= AllBits(files);
        drained.bRearm = true;
        return;
    }
    // The name is zero-padded to len bytes; an event of the directory itself has none.
    const char* lpszName = event.len != 0 ? event.name : "";
    TakeLinkEvent(state, event, lpszName, drained);
    if (event.wd != state.wd) return;  // a link's directory, or a watch given up before
    if ((event.mask & kDirectoryGone) != 0) {
        if ((event.mask & IN_IGNORED) != 0) state.wd = -1;
        if (state.target == Target::kSettingsDirectory) drained.bits |= AllBits(files);
        drained.bRearm = true;
        return;
    }
    if (state.target == Target::kSettingsDirectory && (event.mask & kFileEvents) != 0) {
        const std::uint32_t bits = BitsOfName(lpszName, files);
        drained.bits |= bits;
        if (bits != 0) drained.bLinksMoved = true;
    } else if (state.target == Target::kAncestor && (event.mask & kEntryAppeared) != 0 &&
               text::EqualsFolded(lpszName, state.awaitedEntry.c_str()))
        drained.bRearm = true;
}

Drained Drain(WatchState& state, std::span<const WatchedSettingsFile> files) {
    Drained drained;
    alignas(inotify_event) char buffer[kEventBufferSize];
    for (;;) {
        const ssize_t got = read(state.fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // EAGAIN: drained
        // Each event is its fixed part and a name padded with zeros to len
        // bytes, so that the next event is aligned as the first.
        for (std::size_t offset = 0;
             offset + sizeof(inotify_event) <= static_cast<std::size_t>(got);) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            TakeEvent(state, *event, files, drained);
            offset += sizeof(inotify_event) + event->len;
        }
    }
    return drained;
}

bool Open(WatchState& state) {
    state.fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (state.fd < 0) return false;
    if (Arm(state)) return true;
    close(state.fd);
    state.fd = -1;
    state.links.clear();
    return false;
}

}  // namespace

int SettingsWatchDescriptor(std::span<const WatchedSettingsFile> files) {
    std::lock_guard lock(g_watchLock);
    WatchState& state = State();
    state.files = files;
    if (state.fd < 0) Open(state);
    return state.fd;
}

std::uint32_t TakeSettingsChanges(std::span<const WatchedSettingsFile> files) {
    std::lock_guard lock(g_watchLock);
    WatchState& state = State();
    state.files = files;
    if (state.fd < 0) {
        Open(state);
        return 0;
    }
    Drained drained = Drain(state, files);
    if (WindowsDirectory() != state.directory) {
        // The settings now come from another directory.
        drained.bits |= AllBits(files);
        drained.bRearm = true;
    }
    if (drained.bRearm || state.target == Target::kNone) {
        const bool bWasDirectory = state.target == Target::kSettingsDirectory;
        Arm(state);
        if (!bWasDirectory && state.target == Target::kSettingsDirectory)
            drained.bits |= PresentFileBits(state.directory, files);
    } else if (drained.bLinksMoved) {
        WatchLinkTargets(state);
    }
    return drained.bits;
}

void CloseSettingsWatch() {
    std::lock_guard lock(g_watchLock);
    WatchState& state = State();
    if (state.fd >= 0) close(state.fd);
    // Nothing is left on the heap once the library is closed.
    state = WatchState{};
    std::string().swap(state.directory);
    std::string().swap(state.awaitedEntry);
    std::vector<LinkWatch>().swap(state.links);
}

}  // namespace varnelox::posix
