#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host_files.h"
#include "platform/posix/posix_file_service.h"

namespace keystrip::check {
namespace {

// What a file is when it is no regular file, which the file service does not read.
std::string NotRegular(mode_t mode) {
    const char* kind = S_ISFIFO(mode)   ? "a FIFO"
                       : S_ISCHR(mode)  ? "a character device"
                       : S_ISBLK(mode)  ? "a block device"
                       : S_ISSOCK(mode) ? "a socket"
                                        : nullptr;
    return kind != nullptr ? std::string(kind) + ", not a regular file" : "not a regular file";
}

}  // namespace

FileService& HostFileService() {
    static posix::PosixFileService files;
    return files;
}

FileCheck CheckFile(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return {std::strerror(errno)};
    if (!S_ISREG(st.st_mode)) return {NotRegular(st.st_mode)};
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {std::strerror(errno)};
    // A file may open and still fail to read.
    char byte;
    ssize_t got;
    while ((got = ::read(fd, &byte, 1)) < 0 && errno == EINTR) {
    }
    const int readError = got < 0 ? errno : 0;
    ::close(fd);
    if (readError != 0) return {std::strerror(readError)};
    return {"", static_cast<std::uint64_t>(st.st_size)};
}

// The Linux file service gives whole values.
std::string ReadWholeValue(const std::string& section, const std::string& key, const std::string& path) {
    return HostFileService().ReadProfileString(section, key, "", path);
}

}  // namespace keystrip::check
