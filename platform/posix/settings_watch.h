// Change notices for settings files on Linux: one inotify descriptor, kept
// for the library's life, that becomes readable when a watched settings file
// in the Windows directory is created, changed, renamed over or removed.
//
// The host polls the descriptor in its own loop and then takes the changes;
// the library runs no thread of its own. When the Windows directory does not
// exist yet, its nearest existing ancestor is watched until it appears.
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

}  // namespace varnelox::posix

#endif  // VARNELOX_PLATFORM_POSIX_SETTINGS_WATCH_H
