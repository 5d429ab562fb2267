// Opening and reading settings files that may lie in a directory other users
// can write: nothing that is not a regular file is read, no open waits (a FIFO
// in a settings file's place would wait for a writer for ever), no file
// larger than kSettingsFileSizeLimit is taken into memory, and a symbolic link
// is followed only by the rule the kernel applies in sticky directories.
// Failures leave their reason in errno.
#ifndef VARNELOX_PLATFORM_POSIX_SETTINGS_FILES_H
#define VARNELOX_PLATFORM_POSIX_SETTINGS_FILES_H

#include <dirent.h>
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

// Owns a directory stream (opendir) and closes it.
class DirectoryStream {
  public:
    explicit DirectoryStream(const std::string& path);
    ~DirectoryStream();
    DirectoryStream(const DirectoryStream&) = delete;
    DirectoryStream& operator=(const DirectoryStream&) = delete;
    bool Valid() const { return m_pDirectory != nullptr; }
    // The next entry's name, or null at the end.
    const char* Next();

  private:
    DIR* m_pDirectory;
};

enum class ReadOutcome {
    kRead,     // the file's bytes
    kMissing,  // no file (errno ENOENT), or something other than a regular file
               // in its place (errno EINVAL)
    kFailed,   // a file that cannot be read (errno says why: EFBIG for one over
               // the size limit, ELOOP for a link the rule does not follow)
};

// True for what may be read as a settings file: a regular file within the size
// limit.
bool IsReadableSettingsFile(const struct stat& info);

// Whether a settings file's symbolic link may be followed, by the rule the
// system applies in sticky directories: in a directory that others can
// write, only when that directory is sticky and the link belongs to the
// follower or to the directory's owner; elsewhere, only a link of the
// follower's or of root's. Resolving a link by hand (instead of letting the
// system follow it) would otherwise bypass that protection.
bool MayFollowLink(const struct stat& link, const struct stat& directory);

// The file that path leads to: path itself when it is no symbolic link, else
// where its links lead, each link on the way passing MayFollowLink. The
// directories on the way are taken as they are given. 0, or the reason why
// not: ELOOP for a link the rule refuses (or too many of them), else the
// system's.
int FollowSettingsLinks(const std::string& path, std::string* pTarget);

// Reads a settings file whole. With bFollowLinks, links are followed by
// FollowSettingsLinks; without, a symbolic link in the last component fails
// (ELOOP). *pInfo gets the file's status when it was opened.
ReadOutcome ReadSettingsFile(const std::string& path, bool bFollowLinks, std::string* pBytes,
                             struct stat* pInfo);

// Writes all the bytes; false on an error.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace varnelox::posix

#endif  // VARNELOX_PLATFORM_POSIX_SETTINGS_FILES_H
