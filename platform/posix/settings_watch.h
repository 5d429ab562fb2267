// Change notices for settings files on Linux: one descriptor, kept for the
// library's life, that becomes readable when a watched settings file in the
// Windows directory is created, changed, renamed over or removed.
//
// The descriptor is an epoll instance that holds an inotify instance (the
// watches) and a timer. The watches cover the Windows directory, each
// directory on the way to it (so that a parent renamed away, or a link on the
// way replaced, is noticed), and where a settings file's symbolic link leads.
// When the directory does not exist yet, its nearest existing ancestor is
// watched until it appears. When a watch cannot be set (the user's inotify
// watches are used up, say), the timer makes the descriptor readable at once
// and then every second: each call tries to set the watches again and,
// while it cannot, compares the files' identities with the last seen, so that
// no change is missed.
//
// The host polls the descriptor in its own loop and then takes the changes;
// the library runs no thread of its own.
#ifndef VARNELOX_PLATFORM_POSIX_SETTINGS_WATCH_H
#define VARNELOX_PLATFORM_POSIX_SETTINGS_WATCH_H

#include <cstdint>
#include <span>

namespace varnelox::posix {

// A settings file of the Windows directory (matched without regard to case)
// and the bit that its changes set.
struct WatchedSettingsFile {
    const char* lpszName;
    std::uint32_t dwChangeBit;
};

// Both take the table of watched files, which must lie in static storage:
// the watch keeps it.
//
// The descriptor, created at the first call; -1 when the system cannot
// watch (nothing is then left open, and a later call tries again).
int SettingsWatchDescriptor(std::span<const WatchedSettingsFile> files);

// Drains the descriptor without blocking and gives the bits of every file
// that changed since the last call; 0 when none did.
std::uint32_t TakeSettingsChanges(std::span<const WatchedSettingsFile> files);

// Closes the descriptor (the library is being unloaded).
void CloseSettingsWatch();

// Around the host's fork. An inotify instance inherited by the child is
// shared with the parent: events one of them reads, the other never sees. So
// the child gets watches of its own on the same descriptor number (made at
// its next call), and its next call reports every bit.
void PrepareForkOfSettingsWatch();
void ParentAfterForkOfSettingsWatch();
void ChildAfterForkOfSettingsWatch();

}  // namespace varnelox::posix

#endif  // VARNELOX_PLATFORM_POSIX_SETTINGS_WATCH_H
