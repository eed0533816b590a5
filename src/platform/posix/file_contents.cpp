#include "platform/posix/file_contents.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace keystrip::posix {
namespace {

// Closes the descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now and reports whether the close succeeded (it can report a late write error).
    bool Close() {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The path that a symbolic link finally names, so that the rewrite replaces the
// file and not the link; the path itself when it is no link.
std::optional<std::string> ResolveLinks(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real) return std::nullopt;
    return std::string(real.get());
}

std::string FolderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Temporary files are named ".<name>.<pid>.<n>.tmp" beside the file they replace,
// so that one left by a bar that was killed can be told from one in use.
std::string TemporaryPrefix(const std::string& base) { return "." + base + "."; }
constexpr std::string_view kTemporarySuffix = ".tmp";

// The process that made a temporary file of that name; 0 when the name is no such file's.
pid_t TemporaryOwner(std::string_view name, const std::string& prefix) {
    if (!name.starts_with(prefix) || !name.ends_with(kTemporarySuffix)) return 0;
    name = name.substr(prefix.size(), name.size() - prefix.size() - kTemporarySuffix.size());
    const std::size_t dot = name.find('.');
    if (dot == 0 || dot == std::string_view::npos) return 0;
    pid_t pid = 0;
    for (char c : name.substr(0, dot)) {
        if (c < '0' || c > '9' || pid > 10000000) return 0;
        pid = pid * 10 + (c - '0');
    }
    for (char c : name.substr(dot + 1))
        if (c < '0' || c > '9') return 0;
    return pid;
}

// Removes the temporary files beside path that processes no longer running left behind.
void RemoveStaleTemporaries(const std::string& folder, const std::string& base) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return;
    const std::string prefix = TemporaryPrefix(base);
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t owner = TemporaryOwner(entry->d_name, prefix);
        if (owner > 0 && ::kill(owner, 0) != 0 && errno == ESRCH) ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

}  // namespace

int CreateTemporaryBeside(const std::string& path, mode_t mode, std::string& tempPath) {
    static std::atomic<unsigned> counter{0};
    std::size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    RemoveStaleTemporaries(folder, base);
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = folder + TemporaryPrefix(base) + std::to_string(::getpid()) + "." +
                   std::to_string(counter++) + std::string(kTemporarySuffix);
        int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

namespace {

void SyncFolder(const std::string& path) {
    int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool FileIdentity::operator==(const FileIdentity& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

namespace {

FileIdentity IdentityOfStat(const struct stat& st) { return {st.st_dev, st.st_ino, st.st_size, st.st_mtim}; }

}  // namespace

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return IdentityOfStat(st);
}

std::optional<std::string> ReadFileContents(const std::string& path, FileIdentity* identity) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) return std::nullopt;
    struct stat st;
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    if (identity != nullptr) *identity = IdentityOfStat(st);
    try {
        std::string contents;
        if (static_cast<std::uint64_t>(st.st_size) < contents.max_size())
            contents.reserve(static_cast<std::size_t>(st.st_size));
        char buffer[65536];
        for (;;) {
            ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return std::nullopt;
            if (n == 0) return contents;
            contents.append(buffer, static_cast<std::size_t>(n));
        }
    } catch (const std::bad_alloc&) {
        // A file larger than the memory the process may have (a huge sparse one) reads as unreadable.
        return std::nullopt;
    } catch (const std::length_error&) {
        return std::nullopt;
    }
}

namespace {

// How often a rewrite starts again because another program changed the file meanwhile.
constexpr int kRewriteAttempts = 8;

// Blocked: the file cannot be replaced by another (a folder the user may not
// write, attributes the new file cannot be given), but it may be written in place.
enum class Outcome { Done, Failed, Changed, Blocked };

// Errors that the folder or the file's attributes cause, not the content or the disk.
bool BlockedBy(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == EBUSY || error == EXDEV;
}

// The names of the extended attributes of the file at path or of the open file
// fd (path empty); nullopt when they cannot be listed.
std::optional<std::vector<std::string>> AttributeNames(const std::string& path, int fd) {
    std::vector<char> list;
    for (;;) {
        const ssize_t size =
            path.empty() ? ::flistxattr(fd, nullptr, 0) : ::listxattr(path.c_str(), nullptr, 0);
        if (size < 0) {
            if (errno == ENOTSUP) return std::vector<std::string>{};
            return std::nullopt;
        }
        list.resize(static_cast<std::size_t>(size));
        const ssize_t got = path.empty() ? ::flistxattr(fd, list.data(), list.size())
                                         : ::listxattr(path.c_str(), list.data(), list.size());
        if (got >= 0) {
            list.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE) return std::nullopt;  // it grew meanwhile: again
    }
    std::vector<std::string> names;
    for (std::size_t at = 0; at < list.size();) {
        std::string name(list.data() + at);
        at += name.size() + 1;
        if (!name.empty()) names.push_back(std::move(name));
    }
    return names;
}

// The value of one attribute of the file at path, or of fd when path is empty.
std::optional<std::string> AttributeValue(const std::string& path, int fd, const std::string& name) {
    std::string value;
    for (;;) {
        const ssize_t size = path.empty() ? ::fgetxattr(fd, name.c_str(), nullptr, 0)
                                          : ::getxattr(path.c_str(), name.c_str(), nullptr, 0);
        if (size < 0) return std::nullopt;
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = path.empty() ? ::fgetxattr(fd, name.c_str(), value.data(), value.size())
                                         : ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return value;
        }
        if (errno != ERANGE) return std::nullopt;
    }
}

// Gives the new file fd exactly the extended attributes of the file at path,
// its access control list among them: each one copied, and any the new file got
// that the file lacks (from the folder's default list) taken away. False when
// one cannot be set or taken away.
bool CopyAttributes(const std::string& path, int fd) {
    const std::optional<std::vector<std::string>> names = AttributeNames(path, -1);
    const std::optional<std::vector<std::string>> own = AttributeNames("", fd);
    if (!names || !own) return false;
    for (const std::string& name : *own) {
        if (std::find(names->begin(), names->end(), name) == names->end() &&
            ::fremovexattr(fd, name.c_str()) != 0)
            return false;
    }
    for (const std::string& name : *names) {
        const std::optional<std::string> value = AttributeValue(path, -1, name);
        if (!value) return false;
        // One the system gave the new file already (a security label) is left alone.
        if (AttributeValue("", fd, name) == value) continue;
        if (::fsetxattr(fd, name.c_str(), value->data(), value->size(), 0) != 0) return false;
    }
    return true;
}

// True while the file is still exactly what was read (or still missing, when nothing was).
bool Unchanged(const std::string& path, const std::optional<FileIdentity>& identity,
               const std::string& content) {
    if (!identity) {
        struct stat st;
        return ::stat(path.c_str(), &st) != 0 && errno == ENOENT;
    }
    FileIdentity now;
    std::optional<std::string> again = ReadFileContents(path, &now);
    return again && now == *identity && *again == content;
}

// Writes a file with other names (hard links) in place, so that it stays one file under all of them.
Outcome RewriteInPlace(const std::string& path, std::string_view updated, const FileIdentity& identity,
                       const std::string& current) {
    if (!Unchanged(path, identity, current)) return Outcome::Changed;
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
    if (fd.get() < 0) return Outcome::Failed;
    const auto oldSize = static_cast<off_t>(current.size());
    // The room for a longer content is taken before a byte is overwritten: on a
    // full disk the file stays as it was. (Where the system has to emulate the
    // reservation, it may have added zeros before it failed: they go again.)
    if (updated.size() > current.size() &&
        ::posix_fallocate(fd.get(), 0, static_cast<off_t>(updated.size())) != 0) {
        int ignored = ::ftruncate(fd.get(), oldSize);
        static_cast<void>(ignored);
        return Outcome::Failed;
    }
    bool written =
        WriteAll(fd.get(), updated) && ::ftruncate(fd.get(), static_cast<off_t>(updated.size())) == 0;
    if (!written) {
        // Whatever failed half-way, the old content goes back where it was.
        written = ::lseek(fd.get(), 0, SEEK_SET) == 0 && WriteAll(fd.get(), current) &&
                  ::ftruncate(fd.get(), oldSize) == 0;
        static_cast<void>(::fsync(fd.get()));
        return Outcome::Failed;
    }
    written = ::fsync(fd.get()) == 0;
    return fd.Close() && written ? Outcome::Done : Outcome::Failed;
}

// Writes the new content beside the file and renames it over the file, so that
// readers see the old or the new content and never a part. The new file is
// given the file's permissions, owner and extended attributes.
Outcome RewriteByRename(const std::string& path, std::string_view updated, const struct stat* st,
                        const std::optional<FileIdentity>& identity, const std::string& current) {
    std::string tempPath;
    // The temporary file never allows more than the file it replaces, not even for a moment.
    Descriptor fd(CreateTemporaryBeside(path, st != nullptr ? (st->st_mode & 0777) : 0666, tempPath));
    if (fd.get() < 0) return BlockedBy(errno) ? Outcome::Blocked : Outcome::Failed;
    Outcome outcome = Outcome::Done;
    bool written = WriteAll(fd.get(), updated);
    if (written && st != nullptr) {
        written = ::fchmod(fd.get(), st->st_mode & 07777) == 0;
        // The replacement must not take another user's file over: when it cannot be
        // given back to its owner, the write fails. A group that cannot be kept is
        // no reason to fail.
        if (written && st->st_uid != ::geteuid()) written = ::fchown(fd.get(), st->st_uid, st->st_gid) == 0;
        if (written && st->st_gid != ::getegid()) {
            int ignored = ::fchown(fd.get(), static_cast<uid_t>(-1), st->st_gid);
            static_cast<void>(ignored);
        }
        // Last, since a change of owner may clear some of them.
        if (written && !CopyAttributes(path, fd.get())) outcome = Outcome::Blocked;
    }
    written = written && ::fsync(fd.get()) == 0;
    written = fd.Close() && written;
    if (!written) outcome = Outcome::Failed;
    // Another program may have written the file since it was read: its change
    // must not be lost, so the values are applied again to what it wrote.
    if (outcome == Outcome::Done && !Unchanged(path, identity, current)) outcome = Outcome::Changed;
    if (outcome == Outcome::Done && ::rename(tempPath.c_str(), path.c_str()) != 0)
        outcome = BlockedBy(errno) ? Outcome::Blocked : Outcome::Failed;
    if (outcome != Outcome::Done) {
        ::unlink(tempPath.c_str());
        return outcome;
    }
    SyncFolder(path);
    return Outcome::Done;
}

}  // namespace

bool RewriteFile(const std::string& path, const std::function<std::string(std::string_view)>& edit) {
    std::optional<std::string> target = ResolveLinks(path);
    if (!target) return false;
    for (int attempt = 0; attempt < kRewriteAttempts; ++attempt) {
        struct stat st;
        bool exists = ::stat(target->c_str(), &st) == 0;
        if (!exists && errno != ENOENT) return false;
        std::string current;
        std::optional<FileIdentity> identity;
        if (exists) {
            // A file without any write permission is read-only even to the administrator,
            // as the read-only attribute is on Windows.
            if (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0) return false;
            if (::faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0) return false;
            FileIdentity read;
            std::optional<std::string> contents = ReadFileContents(*target, &read);
            if (!contents) return false;
            current = std::move(*contents);
            identity = read;
        }
        const std::string updated = edit(current);
        if (exists && updated == current) return true;
        Outcome outcome = exists && st.st_nlink > 1
                              ? RewriteInPlace(*target, updated, *identity, current)
                              : RewriteByRename(*target, updated, exists ? &st : nullptr, identity, current);
        // A file that may be written but not replaced (in a folder the user may not
        // write, or with attributes a new file cannot be given) is written in place.
        if (outcome == Outcome::Blocked && exists)
            outcome = RewriteInPlace(*target, updated, *identity, current);
        if (outcome != Outcome::Changed) return outcome == Outcome::Done;
    }
    return false;
}

}  // namespace keystrip::posix
