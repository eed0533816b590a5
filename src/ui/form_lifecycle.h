// The life of the bar's main form, the same on every platform: the order of its
// events, what a close during creation does, and the guard that shows an
// exception. The platform carries out primitives (create, show, run the message
// loop, post a close, destroy) and reports what happens; this turns the reports
// into the form's events.
#pragma once

#include <string>

#include "platform/platform.h"

namespace keystrip {

// The form's event handlers, called in the order of its life.
class FormEvents {
public:
    virtual ~FormEvents() = default;
    // The form exists, hidden at its designed bounds: build it.
    virtual void OnCreate() = 0;
    // The form is about to become visible for the first time.
    virtual void OnShow() = 0;
    // The form is closing (it always may); runs before OnClose.
    virtual void OnCloseQuery() = 0;
    virtual void OnClose() = 0;
    // The form is being destroyed, after its message loop has ended.
    virtual void OnDestroy() = 0;
    // The form's size was set or changed: at its first show, and whenever the
    // platform reports a size, which may be while the form is created, before OnCreate.
    virtual void OnResize() = 0;
    // The user clicked the button created with that tag.
    virtual void OnButtonClick(int tag) = 0;
    // The form moved to a screen of other pixels per inch; its size follows.
    virtual void OnPixelsPerInchChanged() {}
    // The watched configuration file may have changed.
    virtual void OnWatchedFileChanged() {}
    // The time the form set has passed.
    virtual void OnTimerElapsed() {}
    // The hotkey of the button created with that tag was pressed.
    virtual void OnHotkey(int tag) { (void)tag; }
    // Another start asks for a button to be pressed; the answer once it is typed.
    virtual PressAnswer OnPressRequest(const std::string& button) {
        (void)button;
        return PressAnswer::NoSuchButton;
    }
};

class FormLifecycle final : public BarWindowSink {
public:
    explicit FormLifecycle(FormEvents& events) : events_(events) {}

    // Creates the form and calls OnCreate. Unless the form was closed meanwhile,
    // calls OnShow, shows the form, calls OnResize and processes messages until
    // the form is closed (OnCloseQuery, OnClose); a form closed during creation
    // gets OnCloseQuery and OnClose at once and is never shown. Then OnDestroy,
    // and the form is destroyed. An exception of a handler is shown with the
    // exception display, and the life goes on. Nothing happens when the platform
    // cannot create the form.
    void Run();
    // The form closes as when its user closes it, once the current event returns.
    // From OnCreate: the form is never shown and no message is processed.
    void Close();

    // What the platform reports.
    void CloseRequested() override;
    void Resized() override;
    void ButtonClicked(int tag) override;
    void PixelsPerInchChanged() override;
    void WatchedFileChanged() override;
    void TimerElapsed() override;
    void HotkeyPressed(int tag) override;
    // A press that fails with an exception counts as typed: the exception is shown.
    PressAnswer PressRequested(const std::string& button) override;

private:
    void CloseForm();

    FormEvents& events_;
    bool creating_ = false;
    bool closedWhileCreating_ = false;
    bool looping_ = false;
    bool closed_ = false;
};

}  // namespace keystrip
