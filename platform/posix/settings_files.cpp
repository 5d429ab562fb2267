#include "platform/posix/settings_files.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/file_names.h"
#include "platform/posix/system_calls.h"

namespace varnelox::posix {

namespace {

constexpr uid_t kRootUser = 0;
// Links followed on the way to a settings file, at most: as many as any
// sensible setup needs, and a loop ends.
constexpr int kMostLinksFollowed = 8;
constexpr std::size_t kPathLimit = PATH_MAX;

// The text of a link; empty (errno set) when it cannot be read.
std::string LinkText(const std::string& path) {
    std::string text(kPathLimit, '\0');
    const ssize_t length = Sys().Readlink(path.c_str(), text.data(), text.size());
    if (length < 0) return {};
    if (length == 0 || static_cast<std::size_t>(length) >= text.size()) {
        errno = ENAMETOOLONG;
        return {};
    }
    text.resize(static_cast<std::size_t>(length));
    return text;
}

}  // namespace

int FileDescriptor::Close() {
    const int result = m_fd >= 0 ? Sys().Close(m_fd) : 0;
    m_fd = -1;
    return result;
}

DirectoryStream::DirectoryStream(const std::string& path)
    : m_pDirectory(Sys().Opendir(path.empty() ? "." : path.c_str())) {}

DirectoryStream::~DirectoryStream() {
    if (m_pDirectory != nullptr) Sys().Closedir(m_pDirectory);
}

const char* DirectoryStream::Next() {
    if (m_pDirectory == nullptr) return nullptr;
    const dirent* entry = Sys().Readdir(m_pDirectory);
    return entry != nullptr ? entry->d_name : nullptr;
}

bool IsReadableSettingsFile(const struct stat& info) {
    return S_ISREG(info.st_mode) && info.st_size <= kSettingsFileSizeLimit;
}

bool MayFollowLink(const struct stat& link, const struct stat& directory) {
    const uid_t follower = geteuid();
    if ((directory.st_mode & (S_IWGRP | S_IWOTH)) == 0)
        return link.st_uid == follower || link.st_uid == kRootUser;
    if ((directory.st_mode & S_ISVTX) == 0) return false;
    return link.st_uid == follower || link.st_uid == directory.st_uid;
}

int FollowSettingsLinks(const std::string& path, std::string* pTarget) {
    std::string target = path;
    for (int nLinks = 0;; ++nLinks) {
        struct stat link {};
        if (Sys().Lstat(target.c_str(), &link) != 0) {
            // Nothing there (yet): a new file goes where the links led.
            if (errno == ENOENT) break;
            return errno;
        }
        if (!S_ISLNK(link.st_mode)) break;
        struct stat directory {};
        const std::string parent = ParentOf(target);
        if (nLinks == kMostLinksFollowed) return ELOOP;
        if (Sys().Stat(parent.c_str(), &directory) != 0) return errno;
        if (!MayFollowLink(link, directory)) return ELOOP;
        const std::string text = LinkText(target);
        if (text.empty()) return errno;
        target = text.front() == '/' ? text : JoinPath(parent, text);
    }
    *pTarget = std::move(target);
    return 0;
}

ReadOutcome ReadSettingsFile(const std::string& path, bool bFollowLinks, std::string* pBytes,
                             struct stat* pInfo) {
    std::string target = path;
    if (bFollowLinks) {
        const int nError = FollowSettingsLinks(path, &target);
        if (nError != 0) {
            errno = nError;
            return ReadOutcome::kFailed;
        }
    }
    // O_NONBLOCK: opening a FIFO returns at once instead of waiting for a
    // writer; it is then refused as no regular file. O_NOFOLLOW: the links
    // were followed by the rule above; one that appeared since is not.
    FileDescriptor fd(
        Sys().Open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW, 0));
    if (!fd.Valid()) {
        if (errno == ENOENT) return ReadOutcome::kMissing;
        // A link in the last place when links are not followed, or one that
        // appeared after they were.
        return ReadOutcome::kFailed;
    }
    if (Sys().Fstat(fd.Get(), pInfo) != 0) return ReadOutcome::kFailed;
    if (!S_ISREG(pInfo->st_mode)) {
        errno = EINVAL;
        return ReadOutcome::kMissing;
    }
    if (!IsReadableSettingsFile(*pInfo)) {
        errno = EFBIG;
        return ReadOutcome::kFailed;
    }
    pBytes->clear();
    pBytes->reserve(static_cast<std::size_t>(pInfo->st_size));
    char chunk[16384];
    for (;;) {
        const ssize_t got = Sys().Read(fd.Get(), chunk, sizeof chunk);
        if (got == 0) return ReadOutcome::kRead;
        if (got < 0) {
            if (errno == EINTR) continue;
            return ReadOutcome::kFailed;
        }
        pBytes->append(chunk, static_cast<std::size_t>(got));
        // A file that grows past the limit while it is read is refused too.
        if (pBytes->size() > static_cast<std::size_t>(kSettingsFileSizeLimit)) {
            errno = EFBIG;
            return ReadOutcome::kFailed;
        }
    }
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = Sys().Write(fd, bytes.data(), bytes.size());
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

}  // namespace varnelox::posix
