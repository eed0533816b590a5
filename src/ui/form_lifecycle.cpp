#include "ui/form_lifecycle.h"

#include "ui/exception_display.h"

namespace keystrip {
namespace {

BarWindowService& Bar() { return *ThePlatform().bar; }

}  // namespace

void FormLifecycle::Run() {
    closed_ = false;
    closedWhileCreating_ = false;
    creating_ = true;
    if (!Bar().CreateForm(*this)) {
        creating_ = false;
        return;
    }
    ShowingExceptions([this] { events_.OnCreate(); });
    creating_ = false;

    if (closedWhileCreating_) {
        CloseForm();
    } else {
        ShowingExceptions([this] { events_.OnShow(); });
        Bar().ShowForm();
        // Showing sets the form's size, whether or not the platform reports it.
        ShowingExceptions([this] { events_.OnResize(); });
        looping_ = true;
        Bar().RunMessageLoop();
        looping_ = false;
    }

    ShowingExceptions([this] { events_.OnDestroy(); });
    Bar().DestroyForm();
}

void FormLifecycle::Close() {
    if (creating_) closedWhileCreating_ = true;
    // Posted even during creation, where no loop will deliver it: destroying the
    // form drops it.
    Bar().PostClose();
}

void FormLifecycle::CloseRequested() {
    // A request while the form is created (a message box of OnCreate processes
    // messages) waits until creation ends, as a close of OnCreate does.
    if (creating_) {
        closedWhileCreating_ = true;
        return;
    }
    CloseForm();
}

void FormLifecycle::CloseForm() {
    if (closed_) return;
    closed_ = true;
    ShowingExceptions([this] { events_.OnCloseQuery(); });
    ShowingExceptions([this] { events_.OnClose(); });
    if (looping_) Bar().StopMessageLoop();
}

void FormLifecycle::Resized() {
    ShowingExceptions([this] { events_.OnResize(); });
}

void FormLifecycle::ButtonClicked(int tag) {
    ShowingExceptions([this, tag] { events_.OnButtonClick(tag); });
}

void FormLifecycle::HotkeyPressed(int tag) {
    ShowingExceptions([this, tag] { events_.OnHotkey(tag); });
}

PressAnswer FormLifecycle::PressRequested(const std::string& button) {
    PressAnswer answer = PressAnswer::Pressed;
    ShowingExceptions([&] { answer = events_.OnPressRequest(button); });
    return answer;
}

void FormLifecycle::PixelsPerInchChanged() {
    ShowingExceptions([this] { events_.OnPixelsPerInchChanged(); });
}

void FormLifecycle::WatchedFileChanged() {
    ShowingExceptions([this] { events_.OnWatchedFileChanged(); });
}

void FormLifecycle::TimerElapsed() {
    ShowingExceptions([this] { events_.OnTimerElapsed(); });
}

}  // namespace keystrip
