// The exception display: a box captioned AppTitle showing the exception's
// message followed by ".". The bar's events and start-up show their errors with
// it, and then the bar goes on.
#pragma once

#include <exception>
#include <string>

#include "config/config_file.h"
#include "platform/platform.h"

namespace keystrip {

inline void ShowExceptionMessage(const std::string& message) {
    ThePlatform().dialogs->ShowException(AppTitle, message + ".");
}

template <typename Handler>
void ShowingExceptions(Handler handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        ShowExceptionMessage(error.what());
    }
}

}  // namespace keystrip
