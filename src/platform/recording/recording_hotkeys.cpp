// The recording platform's hotkeys and presses from other starts.
#include <cstdio>

#include "platform/recording/recording_platform.h"

namespace keystrip::recording {

std::string HotkeyLine(const Hotkey& hotkey) {
    char text[16];
    // For byte-sized values the line is nine characters and fits the buffer, e.g. modifiers 6 and
    // key 0x4b give "0x06 0x4b".
    std::snprintf(text, sizeof text, "0x%02x 0x%02x", hotkey.modifiers, hotkey.virtualKey);
    return text;
}

void RecordingPlatform::AwaitHotkeyReleased(const Hotkey& hotkey) {
    Record("hotkey-await-release " + HotkeyLine(hotkey));
}

bool RecordingPlatform::AddHotkey(int tag, const Hotkey& hotkey) {
    // A combination held elsewhere is refused before it is stored, so hotkeys never gains the tag
    // and a later UserPressesHotkey of it reaches no sink.
    if (heldHotkeys.count({hotkey.modifiers, hotkey.virtualKey}) != 0) {
        Record("hotkey-held " + std::to_string(tag) + " " + HotkeyLine(hotkey));
        return false;
    }
    hotkeys[tag] = hotkey;
    Record("hotkey-add " + std::to_string(tag) + " " + HotkeyLine(hotkey));
    return true;
}

void RecordingPlatform::RemoveHotkey(int tag) {
    hotkeys.erase(tag);
    Record("hotkey-remove " + std::to_string(tag));
}

void RecordingPlatform::UserPressesHotkey(int tag) {
    UserDoes([this, tag] {
        Record("user hotkey " + std::to_string(tag));
        // The press is recorded even for a tag never added or already removed; the sink hears of
        // it only when both the hotkey and the form exist.
        if (hotkeys.count(tag) != 0 && sink_) sink_->HotkeyPressed(tag);
    });
}

void RecordingPlatform::AnotherStartPresses(const std::string& button, PressAnswer* answer) {
    UserDoes([this, button, answer] {
        Record("user press " + button);
        // The answer is written only if a sink exists when the call runs, so otherwise *answer
        // keeps what the test put there; the pointer must stay valid until then.
        if (sink_) *answer = sink_->PressRequested(button);
    });
}

PressOutcome RecordingPlatform::PressRunningBar(const EncodedText& title, const std::string& button) {
    Record("press-running-bar " + title.text + " " + button);
    // Records the request and answers with whatever the test set in runningBarAnswer, NoBar unless
    // changed.
    return runningBarAnswer;
}

}  // namespace keystrip::recording
