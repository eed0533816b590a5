#include "platform/x11/keyboard/delivery_confirmation.h"

#include <chrono>

#include "platform/x11/session/client_messages.h"
#include "platform/x11/session/termination.h"
#include "platform/x11/session/timeouts.h"

namespace keystrip::x11 {

void DeliveryConfirmation::ClickBegins() {
    answersPing_.clear();
    readsNoMap_.clear();
}

void DeliveryConfirmation::Confirm() {
    Display* display = session_.RawConnection();
    bool waited = false;
    for (Window client : receivers_) {
        // The bar's own windows read their events only after the click.
        if (client == None || session_.IsOwnWindow(client)) continue;
        auto answers = answersPing_.try_emplace(client, false);
        if (answers.second) answers.first->second = AnswersPing(session_, client);
        if (answers.first->second && PingClient(session_, client, timeouts::kWindowManager)) continue;
        // One that did not answer in time is not asked again in this click; it
        // shows that it reads by fetching the map anew, if it does so in time.
        answers.first->second = false;
        if (!readsNoMap_.count(client) &&
            !mapReads_.AwaitRead(display, client,
                                 std::chrono::steady_clock::now() + timeouts::kWindowManager))
            readsNoMap_.insert(client);
        if (!waited) {
            XSync(display, False);
            Nap(timeouts::kUnconfirmedReading);
            waited = true;
        }
    }
    receivers_.clear();
}

}  // namespace keystrip::x11
