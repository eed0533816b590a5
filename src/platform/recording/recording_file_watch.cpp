// The recording platform's file watch and timer: the bar follows its file
// (Reload=1), and the test writes and removes files as a user would.
#include <utility>

#include "platform/recording/recording_platform.h"

namespace keystrip::recording {

// Holds a single call: a second WhileTyping before the next Pause replaces the first, and Pause
// drops it after running it once.
void RecordingPlatform::WhileTyping(std::function<void()> call) { whileTyping_ = std::move(call); }

void RecordingPlatform::UserWritesFile(const std::string& path, const std::string& text) {
    // Captures path and text by value, because the call runs later in the message loop, when the
    // caller's strings may be gone.
    UserDoes([this, path, text] { WriteFile(path, text); });
}

void RecordingPlatform::UserRemovesFile(const std::string& path) {
    UserDoes([this, path] { RemoveFile(path); });
}

void RecordingPlatform::WriteFile(const std::string& path, const std::string& text) {
    Record("user writes " + path);
    files[path] = text;
    // The sink hears of the change only while the form exists and only for the exact watched path;
    // writes to other paths change files silently.
    if (sink_ && path == watchedFile) sink_->WatchedFileChanged();
}

void RecordingPlatform::RemoveFile(const std::string& path) {
    Record("user removes " + path);
    files.erase(path);
    if (sink_ && path == watchedFile) sink_->WatchedFileChanged();
}

void RecordingPlatform::ElapseTimer() {
    if (!timerPending) return;
    // Clears the flag before calling the sink, so a TimerElapsed that starts a new timer leaves
    // that new one pending instead of losing it.
    timerPending = false;
    Record("timer-elapsed");
    if (sink_) sink_->TimerElapsed();
}

bool RecordingPlatform::WatchFile(const std::string& path) {
    Record("watch-file " + path);
    // Only one path is held: a second WatchFile replaces the first, and the answer is always true.
    watchedFile = path;
    return true;
}

void RecordingPlatform::StopWatchingFile() {
    Record("watch-stop");
    watchedFile.clear();
}

void RecordingPlatform::StartTimer(std::uint32_t milliseconds) {
    Record("timer-start " + std::to_string(milliseconds));
    timerPending = true;
}

void RecordingPlatform::CancelTimer() {
    Record("timer-cancel");
    timerPending = false;
}

}  // namespace keystrip::recording
