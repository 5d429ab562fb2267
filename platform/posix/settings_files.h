// Opening and reading settings files that may lie in a directory other users
// can write: nothing that is not a regular file is read, no open waits (a FIFO
// in a settings file's place would wait for a writer for ever), and no file
// larger than kSettingsFileSizeLimit is taken into memory.
#ifndef VARNELOX_PLATFORM_POSIX_SETTINGS_FILES_H
#define VARNELOX_PLATFORM_POSIX_SETTINGS_FILES_H

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <string_view>

namespace varnelox::posix {

// The largest settings file that is read or written. The suite's files hold a
// few hundred bytes; a larger one is no settings file of the suite, and reading
// it would cost memory and time in proportion to its size at each change.
constexpr off_t kSettingsFileSizeLimit = 16 * 1024 * 1024;

// Owns a file descriptor and closes it.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }
    int Close();

  private:
    int m_fd;
};

enum class ReadOutcome {
    kRead,     // the file's bytes
    kMissing,  // no file, or something other than a regular file in its place
    kFailed,   // a file that cannot be read, or one over the size limit
};

// True for what may be read as a settings file: a regular file within the size
// limit.
bool IsReadableSettingsFile(const struct stat& info);

// Reads a settings file whole. With bFollowLinks false, a symbolic link in the
// last component fails (ELOOP) instead of being followed. *pInfo gets the file's
// status when it was opened.
ReadOutcome ReadSettingsFile(const std::string& path, bool bFollowLinks, std::string* pBytes,
                             struct stat* pInfo);

// Writes all the bytes; false on an error.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace varnelox::posix

#endif  // VARNELOX_PLATFORM_POSIX_SETTINGS_FILES_H
