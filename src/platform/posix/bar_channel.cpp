/*
 * Lets a second start reach a running bar through a Unix stream socket in the runtime folder,
 * named by a hash of the bar's title. The bar calls Listen, then calls HandleWaiting whenever
 * Descriptor is readable. HandleWaiting accepts each queued connection, and Serve reads one line,
 * splits it into words, passes them to the handler and writes back its answer line. The sender
 * uses Find to probe for a live socket, then Request to send a line and wait for the reply. Stop,
 * also run by the destructor, closes the listener and unlinks the socket file.
 */
#include "platform/posix/bar_channel.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "text/words.h"

namespace keystrip::posix {
namespace {

// Find matches directory entries on this prefix alone, so a socket of any title is found.
constexpr char kSocketPrefix[] = "keystrip-bar-";
constexpr char kSocketSuffix[] = ".sock";
// A request is short; a longer line is no request.
constexpr std::size_t kLongestLine = 1024;
// How long the bar waits for the line of a sender that has connected.
constexpr int kRequestWaitMs = 2000;

// FNV-1a: titles of any length give names that fit a socket address.
std::uint64_t TitleHash(const std::string& title) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (unsigned char c : title) hash = (hash ^ c) * 0x100000001b3u;
    return hash;
}

bool AddressOf(const std::string& path, sockaddr_un& address) {
    // The length must stay below sun_path's size so that the memcpy of size()+1 bytes keeps the
    // terminating NUL inside the field.
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// A connected socket to path, or -1 (ECONNREFUSED in errno for a socket nobody holds).
int Connect(const std::string& path) {
    sockaddr_un address;
    if (!AddressOf(path, address)) return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // close may overwrite errno, and Listen depends on ECONNREFUSED surviving to tell a stale
        // socket from a live one.
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// Reads up to a newline within the time; false on none.
bool ReadLine(int fd, std::string& line, int timeoutMs) {
    line.clear();
    for (;;) {
        pollfd in{fd, POLLIN, 0};
        // Each byte waits up to timeoutMs afresh, so a sender that trickles bytes can take longer
        // in total; poll returns 0 on timeout and a negative value on error.
        if (poll(&in, 1, timeoutMs) <= 0) return false;
        char c = 0;
        const ssize_t got = read(fd, &c, 1);
        if (got <= 0) return false;
        if (c == '\n') return true;
        // The newline is never stored, and a line passing kLongestLine bytes fails rather than
        // growing.
        if (line.size() >= kLongestLine) return false;
        line += c;
    }
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // MSG_NOSIGNAL makes a peer that already closed yield a failed send instead of a SIGPIPE.
        const ssize_t wrote = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

std::string RuntimeDirectory() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A set but empty variable counts as unset, so BarChannelPath returns "".
    return runtime && *runtime ? runtime : "";
}

}  // namespace

std::string RequestWordOf(const std::string& text) {
    static const char kDigits[] = "0123456789abcdef";
    std::string word;
    for (const unsigned char c : text) {
        // High nibble first: 'A' (0x41) becomes "41" and a blank becomes "20", so a caption with
        // blanks stays one word.
        word += kDigits[c >> 4];
        word += kDigits[c & 0xf];
    }
    return word;
}

bool TextOfRequestWord(const std::string& word, std::string& text) {
    const auto value = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    // Upper-case digits are rejected too, and text is assigned only after the whole word decodes.
    if (word.size() % 2 != 0) return false;
    std::string decoded;
    for (std::size_t i = 0; i < word.size(); i += 2) {
        const int high = value(word[i]), low = value(word[i + 1]);
        if (high < 0 || low < 0) return false;
        decoded += static_cast<char>(high << 4 | low);
    }
    text = std::move(decoded);
    return true;
}

std::string BarChannelPath(const std::string& title) {
    const std::string runtime = RuntimeDirectory();
    if (runtime.empty()) return "";
    char name[64];
    // Zero-padding keeps the name a fixed length: 13 + 16 + 5 = 34 characters, well within name.
    std::snprintf(name, sizeof name, "%s%016llx%s", kSocketPrefix,
                  static_cast<unsigned long long>(TitleHash(title)), kSocketSuffix);
    return runtime + "/" + name;
}

bool BarChannelServer::Listen(const std::string& title, Handler handler) {
    // Calling Stop first means a repeated Listen releases and unlinks the previous socket.
    Stop();
    const std::string path = BarChannelPath(title);
    sockaddr_un address;
    if (!AddressOf(path, address)) return false;
    // SOCK_NONBLOCK makes accept4 return -1 when the queue is empty, so HandleWaiting never
    // blocks.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (!bound && errno == EADDRINUSE) {
        // Left by a bar that ended without removing it, unless one answers there.
        const int live = Connect(path);
        if (live >= 0) {
            close(live);
        } else if (errno == ECONNREFUSED) {
            unlink(path.c_str());
            bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        }
    }
    if (!bound || listen(fd, 8) != 0) {
        close(fd);
        return false;
    }
    listener_ = fd;
    path_ = path;
    handler_ = std::move(handler);
    return true;
}

void BarChannelServer::Stop() {
    if (listener_ < 0) return;
    close(listener_);
    unlink(path_.c_str());
    listener_ = -1;
    path_.clear();
}

void BarChannelServer::HandleWaiting() {
    // The condition is checked again after each Serve, so a handler that calls Stop ends the loop.
    while (listener_ >= 0) {
        const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) return;
        Serve(connection);
    }
}

void BarChannelServer::Serve(int connection) {
    std::string line;
    // A sender that only looks whether the bar runs closes without a line.
    if (ReadLine(connection, line, kRequestWaitMs)) {
        const std::vector<std::string> words = WordsOf(line, " ");
        // An empty line, or no handler at all, gets the "unknown" answer.
        const std::string answer = words.empty() || !handler_ ? kUnknownAnswer : handler_(words);
        // A failed write is not reported; the connection is closed either way.
        WriteAll(connection, answer + "\n");
    }
    close(connection);
}

std::string RunningBar::Find(const std::string& title) {
    // This probe sends no line, so the bar's Serve times out or sees EOF and closes without
    // calling the handler.
    const auto answers = [](const std::string& path) {
        const int fd = Connect(path);
        if (fd < 0) return false;
        close(fd);
        return true;
    };
    if (!title.empty()) {
        const std::string path = BarChannelPath(title);
        return answers(path) ? path : "";
    }
    const std::string runtime = RuntimeDirectory();
    DIR* directory = runtime.empty() ? nullptr : opendir(runtime.c_str());
    if (!directory) return "";
    std::string found;
    while (dirent* entry = readdir(directory)) {
        const std::string name = entry->d_name;
        if (name.rfind(kSocketPrefix, 0) != 0) continue;
        // The first answering socket in readdir order wins.
        if (answers(runtime + "/" + name)) {
            found = runtime + "/" + name;
            break;
        }
    }
    closedir(directory);
    return found;
}

std::string RunningBar::Request(const std::string& path, const std::string& request,
                                std::chrono::milliseconds timeout) {
    const int fd = Connect(path);
    if (fd < 0) return "";
    std::string answer;
    // The timeout reaches ReadLine as a per-byte poll limit, truncated to int.
    if (!WriteAll(fd, request + "\n") || !ReadLine(fd, answer, static_cast<int>(timeout.count())))
        answer.clear();
    close(fd);
    return answer;
}

}  // namespace keystrip::posix
