#include "target/button_click.h"

#include <cstddef>
#include <string>
#include <utility>

#include "keys/push_keys.h"
#include "platform/platform.h"
#include "target/button_records.h"
#include "target/button_sequence.h"
#include "target/destination_window.h"

namespace keystrip {
namespace {

bool clickRunning = false;
std::function<void()> clickEndedCall;

// The platform's view of a click: it begins before the destination is looked up
// and ends however the typing ends, an error in the sequence included.
class ClickScope {
public:
    explicit ClickScope(ClickOrigin origin) : byPointer_(origin == ClickOrigin::Pointer) {
        clickRunning = true;
        if (byPointer_)
            ThePlatform().bar->ClickBegins();
        else
            ThePlatform().bar->ClickWithoutPointerBegins();
        ThePlatform().keyboard->ClickBegins();
    }
    ~ClickScope() {
        ThePlatform().keyboard->ClickEnded();
        if (byPointer_)
            ThePlatform().bar->ClickEnded();
        else
            ThePlatform().bar->ClickWithoutPointerEnded();
        clickRunning = false;
        if (clickEndedCall) clickEndedCall();
    }
    ClickScope(const ClickScope&) = delete;
    ClickScope& operator=(const ClickScope&) = delete;

private:
    bool byPointer_;
};

}  // namespace

bool ClickRunning() { return clickRunning; }

void SetClickEndedCall(std::function<void()> call) { clickEndedCall = std::move(call); }

void ButtonClick(int tag, ClickOrigin origin) {
    const ClickScope click(origin);
    const TKeystripButton& button = Buttons[static_cast<std::size_t>(tag)];
    // Keys typed while the user still holds the combination would come out with its modifiers.
    if (origin == ClickOrigin::Hotkey && button.HasHotkey)
        ThePlatform().keyboard->AwaitHotkeyReleased(button.ButtonHotkey);
    const std::string destination = button.Destination;
    if (!destination.empty()) {
        WindowService& windows = *ThePlatform().windows;
        const WindowHandle window = FindDestinationWindow(destination);
        // The window may have closed since the lookup found it.
        if (window == 0 || !windows.IsWindow(window)) return;
        windows.Activate(window);
    }
    // Typing starts as soon as the activation call returns.
    // Only a click that gave the bar the keyboard has it to hand back.
    const bool handBack = origin == ClickOrigin::Pointer && ThePlatform().bar->ClickTakesKeyboard();
    const std::string sequence = ComposeSequence(button, CutAndPasteMode, handBack);
    if (TypeAsWritten)
        PushKeysAsWritten(sequence.c_str(), button.Encoding);
    else
        PushKeys(sequence.c_str());
}

}  // namespace keystrip
