/*
 * Watches one file through inotify watches on the folder holding it and, for a symbolic link, on
 * the folder of the file the link resolves to, each watch kept with the file name it stands for.
 * Start opens a non-blocking descriptor and keeps the watches that could be added, and Stop closes
 * it. Once Descriptor is readable, TakeEvents drains the queue. It reports whether anything named
 * a watched file, a watch was lost or events were dropped.
 */
#include "platform/posix/folder_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace keystrip::posix {
namespace {

// Everything that can make the file's content differ, or the file go or come.
constexpr std::uint32_t kEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_DELETE |
                                  IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

struct FolderAndName {
    std::string folder;
    std::string name;
};

// Example: "/etc/k.ini" gives {"/etc", "k.ini"}, "/k.ini" gives {"/", "k.ini"}, and a bare "k.ini"
// gives {".", "k.ini"}.
FolderAndName Split(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The file a symbolic link finally names; "" when path is no link or names nothing.
std::string LinkTarget(const std::string& path) {
    char linked[2];
    // readlink succeeds only on a symbolic link, so this is a test; the bytes it copies are not
    // used.
    if (::readlink(path.c_str(), linked, sizeof linked) < 0) return "";
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : "";
}

}  // namespace

bool FolderWatch::Start(const std::string& path) {
    Stop();
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) return false;
    std::vector<std::string> paths{path};
    if (std::string target = LinkTarget(path); !target.empty()) paths.push_back(std::move(target));
    for (const std::string& watchedPath : paths) {
        FolderAndName parts = Split(watchedPath);
        const int descriptor = ::inotify_add_watch(fd_, parts.folder.c_str(), kEvents);
        // A folder that cannot be watched is skipped; Start fails only when no watch was added.
        if (descriptor >= 0) watched_.push_back({descriptor, std::move(parts.name)});
    }
    if (watched_.empty()) {
        Stop();
        return false;
    }
    return true;
}

void FolderWatch::Stop() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    watched_.clear();
}

bool FolderWatch::TakeEvents() {
    if (fd_ < 0) return false;
    bool concerned = false;
    alignas(inotify_event) char buffer[8192];
    for (;;) {
        const ssize_t length = ::read(fd_, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR) continue;
        // With the descriptor non-blocking, an empty queue ends the loop instead of waiting.
        if (length <= 0) break;
        for (ssize_t at = 0; at < length;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            const char* name = buffer + at + sizeof event;
            // Each record is its header plus len bytes of NUL-padded name, so the name reads as a
            // C string.
            at += static_cast<ssize_t>(sizeof event + event.len);
            if ((event.mask & (IN_Q_OVERFLOW | IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) != 0) {
                concerned = true;
                continue;
            }
            if (event.len == 0) continue;
            for (const Watched& watched : watched_)
                if (watched.descriptor == event.wd && watched.name == name) concerned = true;
        }
    }
    return concerned;
}

}  // namespace keystrip::posix
