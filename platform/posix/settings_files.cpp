#include "platform/posix/settings_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace varnelox::posix {

int FileDescriptor::Close() {
    const int result = m_fd >= 0 ? close(m_fd) : 0;
    m_fd = -1;
    return result;
}

bool IsReadableSettingsFile(const struct stat& info) {
    return S_ISREG(info.st_mode) && info.st_size <= kSettingsFileSizeLimit;
}

ReadOutcome ReadSettingsFile(const std::string& path, bool bFollowLinks, std::string* pBytes,
                             struct stat* pInfo) {
    // O_NONBLOCK: opening a FIFO returns at once instead of waiting for a
    // writer; it is then refused as no regular file.
    const int flags =
        O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (bFollowLinks ? 0 : O_NOFOLLOW);
    FileDescriptor fd(open(path.c_str(), flags));
    if (!fd.Valid())
        return errno == ENOENT || errno == ENOTDIR ? ReadOutcome::kMissing : ReadOutcome::kFailed;
    if (fstat(fd.Get(), pInfo) != 0) return ReadOutcome::kFailed;
    if (!S_ISREG(pInfo->st_mode)) return ReadOutcome::kMissing;
    if (!IsReadableSettingsFile(*pInfo)) return ReadOutcome::kFailed;
    pBytes->clear();
    pBytes->reserve(static_cast<std::size_t>(pInfo->st_size));
    char chunk[16384];
    for (;;) {
        const ssize_t got = read(fd.Get(), chunk, sizeof chunk);
        if (got == 0) return ReadOutcome::kRead;
        if (got < 0) {
            if (errno == EINTR) continue;
            return ReadOutcome::kFailed;
        }
        pBytes->append(chunk, static_cast<std::size_t>(got));
        // A file that grows past the limit while it is read is refused too.
        if (pBytes->size() > static_cast<std::size_t>(kSettingsFileSizeLimit))
            return ReadOutcome::kFailed;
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

}  // namespace varnelox::posix
