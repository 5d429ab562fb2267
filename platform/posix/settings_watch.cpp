#include "platform/posix/settings_watch.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "module/text.h"
#include "platform/posix/file_identity.h"
#include "platform/posix/file_names.h"
#include "platform/posix/profile.h"
#include "platform/posix/settings_files.h"
#include "platform/posix/system_calls.h"

namespace varnelox::posix {

namespace {

// What makes a settings file count as changed. The settings writer replaces
// a file by renaming a temporary file over it (a move to the file's name)
// under a lock file beside it; both have names of their own and so never
// count. The writer closes the renamed file only after flushing the
// directory, so a close after writing is no event here: it would report the
// same save twice. Another program that writes a file in place shows as
// modifications (truncating included), the last of them after its last byte;
// it may also create a file, link one in, change its permissions, or remove it.
constexpr std::uint32_t kFileEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_ATTRIB;
// The watched thing itself is gone: removed, renamed, or unmounted (the
// kernel then drops the watch and says so with IN_IGNORED).
constexpr std::uint32_t kGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;
// A directory watched for settings files: the Windows directory, or the
// directory that a settings file's symbolic link leads into.
constexpr std::uint32_t kDirectoryMask =
    kFileEvents | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;
// A directory or link on the way to one: only its own move or removal counts.
constexpr std::uint32_t kComponentMask = IN_DELETE_SELF | IN_MOVE_SELF | IN_DONT_FOLLOW;
// The nearest existing directory on the way to one that does not exist (or
// is no directory): the entry that would lead on.
constexpr std::uint32_t kAwaitingMask = IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM |
                                        IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// Rounds of setting the watches when what they are set for moves meanwhile;
// what is still moving after that is followed at the next call.
constexpr int kMaxArmRounds = 8;
// Links followed from a settings file, at most, as the settings service does.
constexpr int kMostLinksFollowed = 8;

// Room for at least one event with the longest name.
constexpr std::size_t kEventBufferSize = 4096;
static_assert(kEventBufferSize >= sizeof(inotify_event) + NAME_MAX + 1);

enum class Role {
    kSettingsDirectory,  // the Windows directory: events of settings files count
    kLinkDirectory,      // where a settings file's link leads: events of that name count
    kComponent,          // a directory or link on the way: its move or removal counts
    kAwaiting,           // the nearest existing ancestor: the entry that leads on counts
};

// One thing to watch, as the paths are now.
struct Watch {
    std::string path;
    std::uint32_t dwMask;
    Role role;
    int nFile = -1;    // kLinkDirectory: the settings file whose link leads there
    std::string name;  // kLinkDirectory: the file's name there; kAwaiting: the entry
    dev_t device = 0;  // the identity of what was watched, so that a directory
    ino_t inode = 0;   // made again under the same name counts as another
    bool operator==(const Watch&) const = default;
};

// What to watch, and what each settings file is reached through.
struct Plan {
    std::vector<Watch> watches;
    bool bDirectory = false;          // the Windows directory exists
    std::vector<std::string> routes;  // per file: the directories and links it is read through
    std::vector<bool> present;        // per file: something is in its place
    bool operator==(const Plan& other) const {
        return watches == other.watches && bDirectory == other.bDirectory && routes == other.routes;
    }
};

// What a file was when last looked at, for the comparison while no watch can
// be set: its identity, or none.
struct Seen {
    bool bExists = false;
    Identity identity;
    bool operator==(const Seen&) const = default;
};

// An inotify instance with its watches: the descriptor, and for each watch
// of the plan the watch descriptor the system gave it.
struct Instance {
    int fd = -1;
    std::vector<int> wds;  // parallel to the plan's watches
};

struct WatchState {
    int epollFd = -1;  // the descriptor the host polls
    int timerFd = -1;
    Instance instance;
    Plan plan;
    std::string directory;  // the Windows directory the watches were set for
    bool bArmed = false;    // the plan's watches are all set
    bool bReportAll = false;
    bool bTimerRunning = false;
    std::vector<Seen> seen;
    std::span<const WatchedSettingsFile> files;  // the caller's table, in static storage
};

// Built in static storage and never destroyed, like the module lock: the
// unload routine that closes the descriptor may run after static destructors.
WatchState& State() {
    alignas(WatchState) static unsigned char storage[sizeof(WatchState)];
    static WatchState* state = new (storage) WatchState;
    return *state;
}

std::mutex& WatchLock() {
    alignas(std::mutex) static unsigned char storage[sizeof(std::mutex)];
    static std::mutex* lock = new (storage) std::mutex;
    return *lock;
}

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

// ---------------------------------------------------------------------------
// The plan

// Adds the watches for a directory reached by path: each directory and link
// on the way (found without regard to case, as the settings service finds
// them), and the directory itself with final; or, where the way ends, the
// nearest existing directory for the entry that would lead on. Gives whether
// the directory exists; *pRoute gets what it is reached through.
bool PlanDirectory(const std::string& path, const Watch& final, Plan& plan, std::string* pRoute) {
    const std::string resolved = ResolvePathIgnoringCase(path);
    if (resolved.empty()) return false;  // no settings directory known
    std::string prefix = resolved.front() == '/' ? "/" : ".";
    std::size_t begin = resolved.front() == '/' ? 1 : 0;
    while (begin <= resolved.size()) {
        std::size_t end = resolved.find('/', begin);
        if (end == std::string::npos) end = resolved.size();
        if (end == begin) {
            begin = end + 1;
            continue;
        }
        const std::string component = resolved.substr(begin, end - begin);
        const bool bLast = end == resolved.size();
        const std::string next = JoinPath(prefix, component);
        struct stat link {
        }, info{};
        const bool bThere = Sys().Lstat(next.c_str(), &link) == 0;
        const bool bDirectory =
            bThere && Sys().Stat(next.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        if (!bDirectory) {
            struct stat parent {};
            Sys().Stat(prefix.c_str(), &parent);
            plan.watches.push_back(Watch{prefix, kAwaitingMask, Role::kAwaiting, -1, component,
                                         parent.st_dev, parent.st_ino});
            pRoute->append(1, '?').append(next);
            return false;
        }
        if (S_ISLNK(link.st_mode) || !bLast)
            plan.watches.push_back(
                Watch{next, kComponentMask, Role::kComponent, -1, {}, link.st_dev, link.st_ino});
        if (bLast) {
            Watch watch = final;
            watch.path = next;
            watch.device = info.st_dev;
            watch.inode = info.st_ino;
            plan.watches.push_back(std::move(watch));
        }
        pRoute->append(1, '/').append(std::to_string(info.st_dev)).append(1, ':');
        pRoute->append(std::to_string(info.st_ino));
        prefix = next;
        begin = end + 1;
    }
    return true;
}

// Adds the watches for where a settings file that is a symbolic link leads:
// the directory of each link's target, for the target's name.
void PlanLinks(const std::string& path, int nFile, Plan& plan) {
    std::string current = path;
    for (int nLinks = 0; nLinks < kMostLinksFollowed; ++nLinks) {
        struct stat link {};
        if (Sys().Lstat(current.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return;
        char text[PATH_MAX];
        const ssize_t length = Sys().Readlink(current.c_str(), text, sizeof text);
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof text) return;
        const std::string target(text, static_cast<std::size_t>(length));
        current = target.front() == '/' ? target : JoinPath(ParentOf(current), target);
        std::string& route = plan.routes[static_cast<std::size_t>(nFile)];
        route.append(" -> ").append(current);
        PlanDirectory(ParentOf(current),
                      Watch{{}, kDirectoryMask, Role::kLinkDirectory, nFile, BaseNameOf(current)},
                      plan, &route);
    }
}

Plan MakePlan(const std::string& directory, std::span<const WatchedSettingsFile> files) {
    Plan plan;
    plan.routes.resize(files.size());
    plan.present.resize(files.size());
    std::string route;
    plan.bDirectory = PlanDirectory(
        directory, Watch{{}, kDirectoryMask, Role::kSettingsDirectory, -1, {}}, plan, &route);
    for (std::string& fileRoute : plan.routes) fileRoute = route;
    if (!plan.bDirectory) return plan;
    const std::string resolved = ResolvePathIgnoringCase(directory);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string path = ResolvePathIgnoringCase(JoinPath(resolved, files[i].lpszName));
        struct stat info {};
        plan.present[i] = Sys().Lstat(path.c_str(), &info) == 0;
        PlanLinks(path, static_cast<int>(i), plan);
    }
    return plan;
}

// The bits of the files that a change of plan may have changed: those whose
// way to them changed, where something is (or was) in their place.
std::uint32_t BitsOfNewRoutes(const Plan& old, const Plan& now,
                              std::span<const WatchedSettingsFile> files) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const bool bWasThere = old.bDirectory && i < old.present.size() && old.present[i];
        const bool bChanged = i >= old.routes.size() || old.routes[i] != now.routes[i];
        if (bChanged && (bWasThere || now.present[i])) bits |= files[i].dwChangeBit;
    }
    return bits;
}

// ---------------------------------------------------------------------------
// Setting the watches

void CloseInstance(Instance& instance) {
    if (instance.fd >= 0) Sys().Close(instance.fd);
    instance = Instance{};
}

// A new inotify instance with every watch of the plan; nullopt when one of
// them could not be set (errno says why).
std::optional<Instance> SetWatches(const Plan& plan) {
    Instance instance;
    instance.fd = Sys().InotifyInit(IN_NONBLOCK | IN_CLOEXEC);
    if (instance.fd < 0) return std::nullopt;
    for (const Watch& watch : plan.watches) {
        // One inode has one watch per instance: a second use adds its events.
        const int wd =
            Sys().InotifyAddWatch(instance.fd, watch.path.c_str(), watch.dwMask | IN_MASK_ADD);
        if (wd < 0) {
            const int nError = errno;
            CloseInstance(instance);
            errno = nError;
            return std::nullopt;
        }
        instance.wds.push_back(wd);
    }
    return instance;
}

// Runs the timer while no watch can be set (at once, then every second) and
// stops it once they are; a timer that runs already keeps its pace.
void SetTimer(WatchState& state, bool bRetrying) {
    if (bRetrying == state.bTimerRunning) return;
    state.bTimerRunning = bRetrying;
    itimerspec when{};
    if (bRetrying) {
        // At once, then at the retry pace (SettingsWatchRetry, a second).
        const auto interval = std::chrono::nanoseconds(SettingsWatchRetry());
        when.it_value.tv_nsec = 1;
        when.it_interval.tv_sec = static_cast<time_t>(interval.count() / 1'000'000'000);
        when.it_interval.tv_nsec = static_cast<long>(interval.count() % 1'000'000'000);
    }
    Sys().TimerfdSettime(state.timerFd, 0, &when, nullptr);
}

// The files as they are now, for the comparison while no watch can be set.
std::vector<Seen> LookAtFiles(const std::string& directory,
                              std::span<const WatchedSettingsFile> files) {
    std::vector<Seen> seen(files.size());
    if (directory.empty()) return seen;  // no settings directory: no files
    const std::string resolved = ResolvePathIgnoringCase(directory);
    for (std::size_t i = 0; i < files.size(); ++i) {
        struct stat info {};
        const std::string path = ResolvePathIgnoringCase(JoinPath(resolved, files[i].lpszName));
        if (Sys().Stat(path.c_str(), &info) == 0) seen[i] = Seen{true, IdentityOf(info)};
    }
    return seen;
}

std::uint32_t BitsOfChangedFiles(const std::vector<Seen>& before, const std::vector<Seen>& now,
                                 std::span<const WatchedSettingsFile> files) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < files.size(); ++i)
        if (i >= before.size() || before[i] != now[i]) bits |= files[i].dwChangeBit;
    return bits;
}

struct Drained {
    std::uint32_t bits = 0;
    bool bReplan = false;
};

// What one event of the instance means, for each watch that it concerns.
void TakeEvent(const WatchState& state, const Instance& instance, const inotify_event& event,
               Drained& drained) {
    if ((event.mask & IN_Q_OVERFLOW) != 0) {
        // Events were lost: anything may have changed.
        drained.bits |= AllBits(state.files);
        drained.bReplan = true;
        return;
    }
    // The name is zero-padded to len bytes; an event of the watched thing itself has none.
    const char* lpszName = event.len != 0 ? event.name : "";
    for (std::size_t i = 0; i < instance.wds.size() && i < state.plan.watches.size(); ++i) {
        if (instance.wds[i] != event.wd) continue;
        const Watch& watch = state.plan.watches[i];
        const bool bGone = (event.mask & kGone) != 0;
        switch (watch.role) {
            case Role::kSettingsDirectory:
                if (bGone) {
                    drained.bits |= AllBits(state.files);
                    drained.bReplan = true;
                } else if (const std::uint32_t bits = BitsOfName(lpszName, state.files);
                           bits != 0 && (event.mask & kFileEvents) != 0) {
                    drained.bits |= bits;
                    drained.bReplan = true;  // it may be a link now, or no more
                }
                break;
            case Role::kLinkDirectory:
                if (bGone || ((event.mask & kFileEvents) != 0 && watch.name == lpszName)) {
                    drained.bits |= state.files[static_cast<std::size_t>(watch.nFile)].dwChangeBit;
                    drained.bReplan = true;
                }
                break;
            case Role::kComponent:
                if (bGone) drained.bReplan = true;
                break;
            case Role::kAwaiting:
                if (bGone || text::EqualsFolded(lpszName, watch.name.c_str()))
                    drained.bReplan = true;
                break;
        }
    }
}

void Drain(const WatchState& state, const Instance& instance, Drained& drained) {
    if (instance.fd < 0) return;
    alignas(inotify_event) char buffer[kEventBufferSize];
    for (;;) {
        const ssize_t got = Sys().Read(instance.fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // EAGAIN: drained
        // Each event is its fixed part and a name padded with zeros to len
        // bytes, so that the next event is aligned as the first.
        for (std::size_t offset = 0;
             offset + sizeof(inotify_event) <= static_cast<std::size_t>(got);) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            TakeEvent(state, instance, *event, drained);
            offset += sizeof(inotify_event) + event->len;
        }
    }
}

// Puts a new instance in the old one's place in the epoll set. The old one
// is drained after the new one is in place, so that no event falls between.
void Replace(WatchState& state, Instance fresh, Plan plan, Drained& drained) {
    epoll_event entry{};
    entry.events = EPOLLIN;
    entry.data.fd = fresh.fd;
    if (Sys().EpollCtl(state.epollFd, EPOLL_CTL_ADD, fresh.fd, &entry) != 0) {
        CloseInstance(fresh);
        state.bArmed = false;
        return;
    }
    Instance old = std::move(state.instance);
    // Only the old events' bits count: the new plan already follows any move.
    Drained fromOld;
    Drain(state, old, fromOld);
    drained.bits |= fromOld.bits;
    if (old.fd >= 0) {
        Sys().EpollCtl(state.epollFd, EPOLL_CTL_DEL, old.fd, nullptr);
        CloseInstance(old);
    }
    state.instance = std::move(fresh);
    state.plan = std::move(plan);
    state.bArmed = true;
}

// Makes the plan for the paths as they are now and, when it differs from the
// one in force (or that one's watches are not all set), sets its watches.
// While they cannot be set, the timer makes the descriptor readable every
// second and each call compares the files' identities.
void Rearm(WatchState& state, Drained& drained) {
    for (int nRound = 0; nRound < kMaxArmRounds; ++nRound) {
        Plan plan = MakePlan(state.directory, state.files);
        if (state.bArmed && plan == state.plan) break;
        drained.bits |= BitsOfNewRoutes(state.plan, plan, state.files);
        std::optional<Instance> fresh = SetWatches(plan);
        if (!fresh) {
            // Going deaf: anything may change unseen from now on.
            if (state.bArmed) drained.bits |= AllBits(state.files);
            // The plan in force is kept, with what its watches still catch.
            state.plan.routes = plan.routes;
            state.plan.present = plan.present;
            state.plan.bDirectory = plan.bDirectory;
            state.bArmed = false;
            break;
        }
        Replace(state, std::move(*fresh), std::move(plan), drained);
        // Something that moved while the watches were set brings no event:
        // the next round looks once more, now that they are in place.
    }
    SetTimer(state, !state.bArmed);
}

void CloseAll(WatchState& state) {
    CloseInstance(state.instance);
    if (state.timerFd >= 0) Sys().Close(state.timerFd);
    if (state.epollFd >= 0) Sys().Close(state.epollFd);
    // Nothing is left on the heap once the library is closed.
    const std::span<const WatchedSettingsFile> files = state.files;
    state.~WatchState();
    new (&state) WatchState;
    state.files = files;
}

// The epoll instance and its timer; false (nothing left open) when the
// system cannot give them.
bool OpenDescriptor(WatchState& state) {
    state.epollFd = Sys().EpollCreate(EPOLL_CLOEXEC);
    state.timerFd = Sys().TimerfdCreate(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    epoll_event entry{};
    entry.events = EPOLLIN;
    entry.data.fd = state.timerFd;
    if (state.epollFd < 0 || state.timerFd < 0 ||
        Sys().EpollCtl(state.epollFd, EPOLL_CTL_ADD, state.timerFd, &entry) != 0) {
        CloseAll(state);
        return false;
    }
    return true;
}

bool Open(WatchState& state) {
    state.directory = WindowsDirectory();
    if (state.directory.empty() || !OpenDescriptor(state)) return false;
    Drained ignored;
    Rearm(state, ignored);
    state.seen = LookAtFiles(state.directory, state.files);
    // Deaf from the start: the first call says that anything may have changed.
    if (!state.bArmed) state.bReportAll = true;
    return true;
}

}  // namespace

int SettingsWatchDescriptor(std::span<const WatchedSettingsFile> files) {
    std::lock_guard lock(WatchLock());
    WatchState& state = State();
    state.files = files;
    if (state.epollFd < 0) Open(state);
    return state.epollFd;
}

std::uint32_t TakeSettingsChanges(std::span<const WatchedSettingsFile> files) {
    std::lock_guard lock(WatchLock());
    WatchState& state = State();
    state.files = files;
    if (state.epollFd < 0) {
        Open(state);
        return 0;
    }
    std::uint64_t nExpirations = 0;
    const bool bTimerFired =
        Sys().Read(state.timerFd, &nExpirations, sizeof nExpirations) == sizeof nExpirations;
    Drained drained;
    Drain(state, state.instance, drained);
    if (state.bReportAll) {
        drained.bits |= AllBits(files);
        drained.bReplan = true;
        state.bReportAll = false;
    }
    if (const std::string directory = WindowsDirectory(); directory != state.directory) {
        // The settings now come from another directory.
        state.directory = directory;
        drained.bits |= AllBits(files);
        drained.bReplan = true;
    }
    const bool bWasArmed = state.bArmed;
    if (drained.bReplan || !state.bArmed || bTimerFired) Rearm(state, drained);
    if (!bWasArmed || !state.bArmed) {
        // Changes the watches could not see: what the files are now against
        // what they were when last looked at.
        std::vector<Seen> now = LookAtFiles(state.directory, files);
        drained.bits |= BitsOfChangedFiles(state.seen, now, files);
        state.seen = std::move(now);
    }
    return drained.bits;
}

void CloseSettingsWatch() {
    std::lock_guard lock(WatchLock());
    CloseAll(State());
}

void PrepareForkOfSettingsWatch() {
    WatchLock().lock();
}

void ParentAfterForkOfSettingsWatch() {
    WatchLock().unlock();
}

void ChildAfterForkOfSettingsWatch() {
    new (&WatchLock()) std::mutex;
    WatchState& state = State();
    if (state.epollFd < 0) return;
    // The inherited instances are the parent's: the child's copies go, and an
    // epoll instance and timer of its own take the descriptor's number.
    CloseInstance(state.instance);
    const int epollFd = Sys().EpollCreate(EPOLL_CLOEXEC);
    const int timerFd = Sys().TimerfdCreate(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    Sys().Close(state.timerFd);
    state.timerFd = timerFd;
    epoll_event entry{};
    entry.events = EPOLLIN;
    entry.data.fd = timerFd;
    if (epollFd >= 0 && timerFd >= 0 &&
        Sys().EpollCtl(epollFd, EPOLL_CTL_ADD, timerFd, &entry) == 0 &&
        Sys().Dup3(epollFd, state.epollFd, O_CLOEXEC) == state.epollFd) {
        Sys().Close(epollFd);
    } else if (epollFd >= 0) {
        Sys().Close(epollFd);
    }
    state.bArmed = false;
    state.bReportAll = true;
    // Readable at once: the child's next call sets its watches and reports
    // every bit.
    state.bTimerRunning = false;
    SetTimer(state, true);
}

}  // namespace varnelox::posix
