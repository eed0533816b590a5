// The recording platform's bar as data, the user's inputs that its message loop
// plays, and the line forms of its trace.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/platform.h"

namespace keystrip::recording {

// A button on the recorded bar.
struct RecordedButton {
    std::string caption;
    BarFont font;
    std::string hint;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The recorded bar's form while it exists.
struct RecordedBar {
    bool exists = false;
    std::string caption;
    TextEncoding captionEncoding = TextEncoding::CodePage;
    bool showHints = false;
    bool stayOnTop = true;
    bool taskbarEntry = true;
    bool visible = false;
    WindowPlacement placement;
    std::map<int, RecordedButton> buttons;  // by tag
};

// One thing the user does to the bar while its message loop runs.
struct BarInput {
    enum class Kind { Move, Size, Click, Close, Call };
    Kind kind = Kind::Close;
    int a = 0;  // left, width or tag
    int b = 0;  // top or height
    std::function<void()> call;
};

// The handle under which the recorded bar is listed among the top-level windows.
constexpr WindowHandle kRecordedBarHandle = 0xba40;

// The line form of a font: "name,size,style letters,pitch,0xCOLOUR".
std::string FontLine(const BarFont& font);
// The line form of a placement: "flags=F show=S min=X,Y max=X,Y normal=L,T,R,B".
std::string PlacementLine(const WindowPlacement& placement);

}  // namespace keystrip::recording
