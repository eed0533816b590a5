#include "ui/pressed_button.h"

namespace keystrip {
namespace {

// The number a text of decimal digits gives, or 0 for any other text (or one too large to be a button).
std::size_t ButtonNumber(const std::string& name) {
    if (name.empty() || name.size() > 9) return 0;
    std::size_t number = 0;
    for (const char c : name) {
        if (c < '0' || c > '9') return 0;
        number = number * 10 + static_cast<std::size_t>(c - '0');
    }
    return number;
}

}  // namespace

int PressedButtonIndex(const std::string& name, const std::vector<EncodedText>& captions) {
    const std::size_t number = ButtonNumber(name);
    if (number >= 1 && number <= captions.size()) return static_cast<int>(number - 1);
    for (std::size_t i = 0; i < captions.size(); ++i) {
        if (captions[i].text == name || Utf8Of(captions[i]) == name) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace keystrip
