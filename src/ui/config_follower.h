// Following the configuration file (Reload=1): the platform reports every change
// of the file; the bar reads it again once it has been quiet for a moment, so
// that one save of an editor (often several changes) is one reading, and never
// while a click types, which goes on with what it began with.
#pragma once

#include <chrono>
#include <string>

namespace keystrip {

class ConfigFollower {
public:
    // How long the file must be quiet before it is read.
    static constexpr std::chrono::milliseconds kSettleTime{200};

    ConfigFollower() = default;
    ConfigFollower(const ConfigFollower&) = delete;
    ConfigFollower& operator=(const ConfigFollower&) = delete;
    ~ConfigFollower();

    // Watches the file at path, and reads it once more after the settle time;
    // says on standard error when the platform cannot watch it.
    void Start(const std::string& path);
    // Watches no more; a pending reading is dropped.
    void Stop();
    bool Watching() const { return watching_; }

    // The file may have changed: its settle time starts again.
    void FileChanged();
    // The settle time has passed: true when the file is to be read now. During a
    // click false: the reading comes once the click has ended.
    bool TimeToRead();

    // The file did not read cleanly: the line goes to standard error, once for as
    // long as the same line would be said again.
    void ReadFailed(const std::string& line);
    // The file read cleanly: a later failure is said again.
    void ReadCleanly() { lastFailure_.clear(); }

private:
    void ClickEnded();

    bool watching_ = false;
    bool timerPending_ = false;
    bool waitingForClick_ = false;
    std::string lastFailure_;
};

}  // namespace keystrip
