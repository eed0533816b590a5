// The channel by which a second start reaches a running bar that has no window
// of the window system to be found by (the layer-surface bar on Wayland): a
// Unix-domain socket in XDG_RUNTIME_DIR, named after the bar's title.
//
// A request is one line: a kind, then its arguments, separated by blanks. The
// running bar handles it in its event loop as it would a message of the window
// system, and answers with one line once the request is carried out, so the
// sender's wait ends when the effect is done (as a sent close message returns
// once the window has handled it). Kinds: "close", answered "closed"; "press"
// with the button's name in hexadecimal (a caption may hold blanks), answered
// "pressed" once its click has been typed, or "no-such-button". A kind the bar
// does not know is answered "unknown".
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace keystrip::posix {

// The request that closes the running bar, and its answer.
inline constexpr char kCloseRequest[] = "close";
inline constexpr char kClosedAnswer[] = "closed";
inline constexpr char kUnknownAnswer[] = "unknown";
// The request that presses a button, and its answers.
inline constexpr char kPressRequest[] = "press";
inline constexpr char kPressedAnswer[] = "pressed";
inline constexpr char kNoSuchButtonAnswer[] = "no-such-button";

// A text as one word of a request: its bytes in lower-case hexadecimal; and back
// (false for a word that is no such text).
std::string RequestWordOf(const std::string& text);
bool TextOfRequestWord(const std::string& word, std::string& text);

// The socket's path for a bar of that title (UTF-8); "" without XDG_RUNTIME_DIR.
std::string BarChannelPath(const std::string& title);

// The running bar's end: listens while it exists.
class BarChannelServer {
public:
    // Takes a request's words and returns the answer line, once carried out.
    using Handler = std::function<std::string(const std::vector<std::string>& words)>;

    BarChannelServer() = default;
    ~BarChannelServer() { Stop(); }
    BarChannelServer(const BarChannelServer&) = delete;
    BarChannelServer& operator=(const BarChannelServer&) = delete;

    // Listens on the title's socket. A socket that a bar ended without removing
    // is taken over; false, without listening, when a live bar holds it or there
    // is no runtime folder.
    bool Listen(const std::string& title, Handler handler);
    // Stops listening and removes the socket.
    void Stop();
    // The descriptor to wait on for requests; -1 when not listening.
    int Descriptor() const { return listener_; }
    // Takes the requests that wait, each in turn, without blocking on none.
    void HandleWaiting();

private:
    void Serve(int connection);

    int listener_ = -1;
    std::string path_;
    Handler handler_;
};

// The sender's end.
class RunningBar {
public:
    // The path of a running bar's socket for that title; with an empty title,
    // of any running bar. "" when none answers.
    static std::string Find(const std::string& title);
    // Sends one request line and returns the answer, "" when there is none
    // within the timeout.
    static std::string Request(const std::string& path, const std::string& request,
                               std::chrono::milliseconds timeout);
};

}  // namespace keystrip::posix
