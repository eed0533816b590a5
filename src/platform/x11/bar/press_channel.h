// Pressing a button of a running bar from another start (keystrip CONFIG --press
// BUTTON), on X11: the start finds the bar's window as a second start finds it
// (its class and title), puts the button's name in a property of a window of
// its own and sends the bar a client message naming both; the bar presses the
// button and, once the click's typing has ended, answers with a client message
// to that window.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <string>

#include "platform/platform.h"
#include "platform/x11/session/x11_session.h"

namespace keystrip::x11 {

// The start's side: asks the bar whose window has that title and waits for its
// answer, bounded (timeouts::kClickFinish); NoAnswer when the bar's window goes
// away meanwhile or the time is up.
PressOutcome PressRunningBar(X11Session& session, const EncodedText& title, const std::string& button);

// The bar's side: true when the event is a request to press a button sent to the
// bar's window; then press has been called with the button's name and its answer sent.
bool AnswerPressRequest(X11Session& session, Window bar, const XEvent& event,
                        const std::function<PressAnswer(const std::string&)>& press);

}  // namespace keystrip::x11
