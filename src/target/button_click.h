// The click handler shared by every button of the bar.
#pragma once

#include <functional>

namespace keystrip {

// How a click came.
enum class ClickOrigin {
    Pointer,  // a click on the button: the bar took the keyboard
    Hotkey,   // the button's hotkey: the keyboard stays where it is
    Press,    // another start asked for it: the keyboard stays where it is
};

// Types the sequence of Buttons[tag] (tag: the clicked button's Tag, its index,
// not checked). A button with a destination pattern first brings the first
// matching window to the foreground; when none matches, the click does
// nothing. A button without one hands the focus back with Alt+Tab after a click
// of the pointer; after a hotkey or a press it types into the window that has
// the keyboard. A hotkey's click first waits for the combination's keys to be up.
void ButtonClick(int tag, ClickOrigin origin = ClickOrigin::Pointer);

// True while a click runs: from before it looks up its destination until its
// typing has ended.
bool ClickRunning();
// Called each time a click has ended, after the platform's part of it; the bar's
// form waits with what must not happen during a click (reading its file again)
// until then. One call at a time; an empty one removes it. It must not throw.
void SetClickEndedCall(std::function<void()> call);

}  // namespace keystrip
