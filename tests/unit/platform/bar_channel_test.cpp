// The channel of a running bar over real Unix-domain sockets in a runtime
// folder of the test's own.
#include "platform/posix/bar_channel.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "../support/temp_folder.h"

namespace keystrip::posix {
namespace {

using namespace std::chrono_literals;
using test_support::TempFolder;

// A running bar's end in a thread of its own, as the bar's event loop serves it.
class ServedChannel {
public:
    // The handler records each request's words under the mutex. It answers kClosedAnswer only when
    // the first word is kCloseRequest, and kUnknownAnswer otherwise.
    bool Listen(const std::string& title) {
        return server_.Listen(title, [this](const std::vector<std::string>& words) {
            std::lock_guard lock(mutex_);
            requests_.push_back(words);
            if (words.front() == kCloseRequest) return std::string(kClosedAnswer);
            return std::string(kUnknownAnswer);
        });
    }
    void Serve() {
        // The 10 ms poll timeout lets the loop notice stop_ promptly; HandleWaiting runs only when
        // the socket is readable.
        thread_ = std::thread([this] {
            while (!stop_) {
                pollfd in{server_.Descriptor(), POLLIN, 0};
                if (poll(&in, 1, 10) > 0) server_.HandleWaiting();
            }
        });
    }
    ~ServedChannel() {
        // The thread is stopped and joined in the destructor body, before server_ is destroyed, so
        // it never touches a destroyed server.
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    std::vector<std::vector<std::string>> Requests() {
        // Returns a copy under the lock while the serving thread may still append.
        std::lock_guard lock(mutex_);
        return requests_;
    }
    BarChannelServer& Server() { return server_; }

private:
    BarChannelServer server_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::vector<std::string>> requests_;
};

class BarChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Points XDG_RUNTIME_DIR at the test's own folder and saves any previous value for
        // TearDown.
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        if (old) saved_ = old;
        ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    }
    void TearDown() override {
        // Restores or unsets the variable, since some tests unset it themselves.
        if (saved_)
            ::setenv("XDG_RUNTIME_DIR", saved_->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }
    TempFolder runtime;

private:
    std::optional<std::string> saved_;
};

TEST_F(BarChannelTest, PathsLieInTheRuntimeFolderAndDifferByTitle) {
    const std::string path = BarChannelPath("My strip");
    EXPECT_EQ(path.rfind(runtime.Path() + "/keystrip-bar-", 0), 0u) << path;
    EXPECT_EQ(path, BarChannelPath("My strip"));
    EXPECT_NE(path, BarChannelPath("My strip 2"));
    // A title of any length still names a socket that fits an address.
    EXPECT_LT(BarChannelPath(std::string(5000, 'x')).size(), sizeof(sockaddr_un::sun_path));
    ::unsetenv("XDG_RUNTIME_DIR");
    // Without XDG_RUNTIME_DIR there is no path at all.
    EXPECT_EQ(BarChannelPath("My strip"), "");
}

TEST_F(BarChannelTest, NoRunningBarIsFoundAndARequestGetsNoAnswer) {
    EXPECT_EQ(RunningBar::Find("My strip"), "");
    EXPECT_EQ(RunningBar::Find(""), "");
    // A request to a socket that does not exist returns "" within its timeout.
    EXPECT_EQ(RunningBar::Request(BarChannelPath("My strip"), "close", 200ms), "");
}

TEST_F(BarChannelTest, ARunningBarIsFoundByItsTitleAndAnswersOnceItHasCarriedTheRequestOut) {
    ServedChannel bar;
    ASSERT_TRUE(bar.Listen("My strip"));
    bar.Serve();
    EXPECT_EQ(RunningBar::Find("My strip 2"), "");
    const std::string path = RunningBar::Find("My strip");
    ASSERT_EQ(path, BarChannelPath("My strip"));
    // An empty title finds any running bar.
    EXPECT_EQ(RunningBar::Find(""), path);
    EXPECT_EQ(RunningBar::Request(path, "close", 2s), kClosedAnswer);
    // Extra spaces are dropped, so "press  3 " reaches the handler as two words.
    EXPECT_EQ(RunningBar::Request(path, "press  3 ", 2s), kUnknownAnswer);
    // The looks of Find reach the bar as no request at all.
    const std::vector<std::vector<std::string>> expected = {{"close"}, {"press", "3"}};
    EXPECT_EQ(bar.Requests(), expected);
}

TEST_F(BarChannelTest, AnEmptyLineIsUnknownAndALineTooLongGetsNoAnswer) {
    ServedChannel bar;
    ASSERT_TRUE(bar.Listen("My strip"));
    bar.Serve();
    const std::string path = BarChannelPath("My strip");
    EXPECT_EQ(RunningBar::Request(path, "", 2s), kUnknownAnswer);
    // Neither the empty line nor the overlong one reaches the handler.
    EXPECT_EQ(RunningBar::Request(path, std::string(2000, 'x'), 2s), "");
    EXPECT_TRUE(bar.Requests().empty());
}

TEST_F(BarChannelTest, ASocketLeftByAnEndedBarIsTakenOverAndALiveOneIsNot) {
    const std::string path = BarChannelPath("My strip");
    {
        // A bar that ended without removing its socket.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // Binds and listens, then closes without unlinking, leaving a socket file with nothing
        // behind it.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::listen(fd, 1), 0);
        ::close(fd);
    }
    ASSERT_TRUE(std::filesystem::exists(path));
    // Find does not report the stale socket.
    EXPECT_EQ(RunningBar::Find("My strip"), "");
    ServedChannel bar;
    ASSERT_TRUE(bar.Listen("My strip"));
    bar.Serve();
    EXPECT_EQ(RunningBar::Request(path, "close", 2s), kClosedAnswer);
    ServedChannel second;
    // A socket that still has a live listener is not taken over, and the failed server keeps
    // descriptor -1.
    EXPECT_FALSE(second.Listen("My strip"));
    EXPECT_EQ(second.Server().Descriptor(), -1);
}

TEST_F(BarChannelTest, StoppingRemovesTheSocket) {
    BarChannelServer server;
    ASSERT_TRUE(server.Listen("My strip", [](const std::vector<std::string>&) { return std::string("x"); }));
    EXPECT_TRUE(std::filesystem::exists(BarChannelPath("My strip")));
    server.Stop();
    EXPECT_FALSE(std::filesystem::exists(BarChannelPath("My strip")));
    EXPECT_EQ(RunningBar::Find("My strip"), "");
    ::unsetenv("XDG_RUNTIME_DIR");
    // With no runtime folder there is nowhere to listen, so this fails and the null handler is
    // never called.
    EXPECT_FALSE(server.Listen("My strip", nullptr));
}

}  // namespace
}  // namespace keystrip::posix
