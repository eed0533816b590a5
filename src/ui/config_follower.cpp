#include "ui/config_follower.h"

#include <cstdio>

#include "platform/platform.h"
#include "target/button_click.h"

namespace keystrip {
namespace {

BarWindowService& Bar() { return *ThePlatform().bar; }

void SayOnStandardError(const std::string& line) {
    const std::string text = "keystrip: " + line + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

ConfigFollower::~ConfigFollower() {
    if (watching_) SetClickEndedCall(nullptr);
}

void ConfigFollower::Start(const std::string& path) {
    if (!Bar().WatchFile(path)) {
        SayOnStandardError(path +
                           ": Reload=1, but this bar cannot watch the file; edits count from the next start");
        return;
    }
    watching_ = true;
    SetClickEndedCall([this] { ClickEnded(); });
    // The file was read before the watch began: a change made meanwhile is read
    // as well, by a first reading that mostly finds nothing new.
    FileChanged();
}

void ConfigFollower::Stop() {
    if (!watching_) return;
    watching_ = false;
    waitingForClick_ = false;
    SetClickEndedCall(nullptr);
    Bar().StopWatchingFile();
    if (timerPending_) Bar().CancelTimer();
    timerPending_ = false;
}

void ConfigFollower::FileChanged() {
    if (!watching_) return;
    timerPending_ = true;
    Bar().StartTimer(static_cast<std::uint32_t>(kSettleTime.count()));
}

bool ConfigFollower::TimeToRead() {
    timerPending_ = false;
    if (!watching_) return false;
    if (ClickRunning()) {
        waitingForClick_ = true;
        return false;
    }
    waitingForClick_ = false;
    return true;
}

// From the end of the click's scope: the reading waits for the next turn of the
// message loop, where the click has returned.
void ConfigFollower::ClickEnded() {
    if (!watching_ || !waitingForClick_) return;
    waitingForClick_ = false;
    timerPending_ = true;
    Bar().StartTimer(0);
}

void ConfigFollower::ReadFailed(const std::string& line) {
    if (line == lastFailure_) return;
    lastFailure_ = line;
    SayOnStandardError(line);
}

}  // namespace keystrip
