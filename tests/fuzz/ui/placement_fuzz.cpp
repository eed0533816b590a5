// Runs the bar over the recording platform with an arbitrary saved placement
// (and whatever else the input writes into the file), lets the user move and
// size it, closes it, and starts it again on the file it saved. Besides memory
// and arithmetic safety it checks the placement's round trip: the bar opens at
// its designed place or at a rectangle that can be a usable window; what the
// first run saved, the second run opens at and saves again unchanged, unless
// the first run's window could not be a usable one, when the second opens at
// the designed place.
//
// Input: one byte of options (bit 0: a second screen right of the first; bit 1:
// the user moves the bar; bit 2: the user sizes it), four 32-bit numbers for the
// move and the size, then the text of the file after a first button's section.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "config/config_file.h"
#include "keys/push_keys.h"
#include "platform/profile/profile_text.h"
#include "platform/recording/recording_platform.h"
#include "target/button_records.h"
#include "ui/main_form.h"

namespace {

using namespace keystrip;

constexpr char kPath[] = "C:\\bars\\fuzz.ini";

[[noreturn]] void Fail(const char* what, const std::string& detail = "") {
    std::fprintf(stderr, "placement_fuzz: %s %s\n", what, detail.c_str());
    std::abort();
}

std::string Rect(const PixelRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

bool Same(const PixelRect& a, const PixelRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A rectangle that can be a window the user sees and handles.
bool Usable(const PixelRect& r, recording::RecordingPlatform& p) {
    for (int edge : {r.left, r.top, r.right, r.bottom})
        if (edge < kSmallestWindowCoordinate || edge > kLargestWindowCoordinate) return false;
    if (r.right - r.left < p.minimumFormSize.width || r.bottom - r.top < p.minimumFormSize.height)
        return false;
    for (const PixelRect& s : p.ScreenRects())
        if (r.left < s.right && s.left < r.right && r.top < s.bottom && s.top < r.bottom) return true;
    return false;
}

std::int32_t Number(const std::uint8_t* data) {
    std::uint32_t value;
    std::memcpy(&value, data, sizeof value);
    return static_cast<std::int32_t>(value);
}

// Starts the bar on the file, plays the inputs, and returns where it opened.
PixelRect Run(recording::RecordingPlatform& p) {
    PixelRect opened{};
    bool seen = false;
    p.UserDoes([&] {
        opened = p.bar.placement.normalRect;
        seen = true;
    });
    TIniFile config(kPath);
    ConfigFile = &config;
    RunMainForm();
    ConfigFile = nullptr;
    Buttons.clear();
    ButtonCount = 0;
    ButtonWidth = ButtonHeight = 0;
    KeyDelay = 0;
    CutAndPasteMode = false;
    TypeAsWritten = false;
    AppTitle = "Keystrip";
    if (!seen) Fail("the bar never ran its message loop");
    return opened;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kHeader = 1 + 4 * 4;
    if (size < kHeader) return 0;
    const std::uint8_t options = data[0];
    const std::int32_t moveLeft = Number(data + 1), moveTop = Number(data + 5);
    const std::int32_t width = Number(data + 9), height = Number(data + 13);

    recording::RecordingPlatform p;
    InstallPlatform(p.Services());
    if (options & 1) p.otherScreens = {{1024, 0, 2048, 600}};
    p.files[kPath] = "[Button1]\nInsertText=x\n" +
                     std::string(reinterpret_cast<const char*>(data + kHeader), size - kHeader);

    const PixelRect opened = Run(p);
    if (!Same(opened, kDesignedFormRect) && !Usable(opened, p))
        Fail("the bar opened at a rectangle that is no usable window:", Rect(opened));
    if (!profile::FindValue(p.files[kPath], kMainFormClassName, "NormPos"))
        Fail("the first close saved no placement");

    // Again, with the user moving and sizing it before the close.
    if (options & 2) p.UserMovesBar(moveLeft, moveTop);
    if (options & 4) p.UserSizesBar(width, height);
    Run(p);
    const PixelRect closed = p.bar.placement.normalRect;
    const std::string saved = p.files[kPath];

    const PixelRect reopened = Run(p);
    if (Usable(closed, p)) {
        if (!Same(reopened, closed)) Fail("saved at", Rect(closed) + " but opened at " + Rect(reopened));
        if (p.files[kPath] != saved) Fail("a second save changed the file:", p.files[kPath]);
    } else if (!Same(reopened, kDesignedFormRect)) {
        Fail("closed as no usable window at", Rect(closed) + " and opened at " + Rect(reopened));
    }
    InstallPlatform(Platform{});
    return 0;
}
