// The bar's buttons: flat owner-drawn push buttons on the form, with tooltips.
#include "platform/win32/bar_window.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/win32/bar_fonts.h"
#include "platform/win32/wide_text.h"

namespace keystrip::win32 {

// A linear search through the buttons by window handle; it returns null for a window that is not
// one of them.
Win32Bar::Button* Win32Bar::FindButton(HWND window) {
    for (auto& entry : buttons_)
        if (entry.second.window == window) return &entry.second;
    return nullptr;
}

// A flat button: no border until the mouse is over it, sunken while pressed.
LRESULT CALLBACK Win32Bar::ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // All buttons share this one static procedure, so it reaches the bar through running_; with no
    // bar running, the message gets default handling.
    Win32Bar* bar = running_;
    if (bar == nullptr) return DefWindowProcA(window, message, wParam, lParam);
    Button* button = bar->FindButton(window);
    // Buttons answer the mouse only. A focused push button clicks on Space,
    // and a sequence typed into the bar itself would click it again.
    if (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR) return 0;
    // TrackMouseEvent asks for one WM_MOUSELEAVE per call, so it is armed only when the button
    // turns hot, and the leave clears hot so that the next move arms it again. Both changes
    // repaint the button to show or drop its raised edge.
    if (button != nullptr && message == WM_MOUSEMOVE && !button->hot) {
        button->hot = true;
        TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, window, 0};
        TrackMouseEvent(&track);
        InvalidateRect(window, nullptr, TRUE);
    } else if (button != nullptr && message == WM_MOUSELEAVE) {
        button->hot = false;
        InvalidateRect(window, nullptr, TRUE);
    }
    // The original class procedure of the window's own character set gets the message, so texts
    // are not converted on the way.
    if (IsWindowUnicode(window))
        return CallWindowProcW(bar->wideButtonClassProc_, window, message, wParam, lParam);
    return CallWindowProcA(bar->buttonClassProc_, window, message, wParam, lParam);
}

void Win32Bar::DrawButton(const DRAWITEMSTRUCT& item) {
    Button* button = FindButton(item.hwndItem);
    if (button == nullptr) return;
    RECT bounds = item.rcItem;
    FillRect(item.hDC, &bounds, GetSysColorBrush(COLOR_BTNFACE));
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    // When pressed, the caption moves one pixel right and down inside the sunken edge, so the
    // button looks pushed in.
    if (pressed) {
        DrawEdge(item.hDC, &bounds, BDR_SUNKENOUTER, BF_RECT);
        OffsetRect(&bounds, 1, 1);
    } else if (button->hot) {
        DrawEdge(item.hDC, &bounds, BDR_RAISEDINNER, BF_RECT);
    }
    // The button's own font goes in for the caption, and the previous one comes back at the end,
    // leaving the item's device context as it was.
    const HGDIOBJ previousFont = SelectObject(item.hDC, button->font);
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, button->textColor);
    constexpr UINT kCaptionFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    if (IsWindowUnicode(item.hwndItem)) {
        const int length = GetWindowTextLengthW(item.hwndItem);
        // The buffer has room for the terminating null that GetWindowText writes; it is then cut
        // to the count of characters copied, and a failed call (0) leaves it empty.
        std::wstring caption(static_cast<std::size_t>(length) + 1, L'\0');
        caption.resize(
            static_cast<std::size_t>(std::max(0, GetWindowTextW(item.hwndItem, caption.data(), length + 1))));
        DrawTextW(item.hDC, caption.c_str(), static_cast<int>(caption.size()), &bounds, kCaptionFormat);
    } else {
        const int length = GetWindowTextLengthA(item.hwndItem);
        std::string caption(static_cast<std::size_t>(length) + 1, '\0');
        caption.resize(
            static_cast<std::size_t>(std::max(0, GetWindowTextA(item.hwndItem, caption.data(), length + 1))));
        DrawTextA(item.hDC, caption.c_str(), static_cast<int>(caption.size()), &bounds, kCaptionFormat);
    }
    SelectObject(item.hDC, previousFont);
}

void Win32Bar::AddButton(int tag, const std::string& caption, const BarFont& font, const std::string& hint) {
    // Adding a tag that exists replaces that button, its font and its tooltip.
    RemoveButton(tag);
    const bool wide = buttonTextEncoding_ == TextEncoding::Utf8;
    constexpr DWORD kButtonStyle = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;
    Button button;
    if (wide)
        button.window = CreateWindowExW(0, L"BUTTON", Widen(caption, CP_UTF8).c_str(), kButtonStyle, 0, 0, 0,
                                        0, form_, nullptr, GetModuleHandleW(nullptr), nullptr);
    else
        button.window = CreateWindowExA(0, "BUTTON", caption.c_str(), kButtonStyle, 0, 0, 0, 0, form_,
                                        nullptr, GetModuleHandleA(nullptr), nullptr);
    // On a failed creation, nothing is stored and no tooltip is added.
    if (button.window == nullptr) return;
    button.record = font;
    button.font = CreateBarFont(font, pixelsPerInch_);
    button.textColor = ColorOf(font.color);
    // Subclassed with the call of the window's own character set, so that its
    // text passes through the subclass unconverted.
    if (wide) {
        const auto classProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(button.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ButtonProc)));
        // The first button of each character set gives the class procedure that ButtonProc calls
        // for all buttons of that set.
        if (wideButtonClassProc_ == nullptr) wideButtonClassProc_ = classProc;
    } else {
        const auto classProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(button.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ButtonProc)));
        if (buttonClassProc_ == nullptr) buttonClassProc_ = classProc;
    }
    buttons_[tag] = button;

    if (hint.empty()) return;
    // The tooltip window is made with the first hint and shared by every button; TTM_ACTIVATE
    // turns its display on or off as showHints_ says.
    if (tooltip_ == nullptr) {
        tooltip_ = CreateWindowExA(
            WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, form_, nullptr, GetModuleHandleA(nullptr), nullptr);
        SendMessageA(tooltip_, TTM_ACTIVATE, showHints_ ? TRUE : FALSE, 0);
    }
    if (wide) {
        std::wstring text = Widen(hint, CP_UTF8);
        TOOLINFOW tool = {};
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        // TTF_IDISHWND makes uId the button's window, and TTF_SUBCLASS lets the tooltip see that
        // window's mouse messages without the bar relaying them.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = form_;
        tool.uId = reinterpret_cast<UINT_PTR>(button.window);
        tool.lpszText = text.data();
        SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        return;
    }
    std::string text = hint;
    TOOLINFOA tool = {};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = form_;
    tool.uId = reinterpret_cast<UINT_PTR>(button.window);
    tool.lpszText = text.data();
    SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

void Win32Bar::SetButtonBounds(int tag, int left, int top, int width, int height) {
    const auto found = buttons_.find(tag);
    if (found == buttons_.end()) return;
    MoveWindow(found->second.window, left, top, width, height, TRUE);
}

void Win32Bar::RemoveButton(int tag) {
    const auto found = buttons_.find(tag);
    if (found == buttons_.end()) return;
    // The tool is found by the same form and button window it was added with.
    if (tooltip_ != nullptr) {
        TOOLINFOA tool = {};
        tool.cbSize = TTTOOLINFOA_V2_SIZE;
        tool.hwnd = form_;
        tool.uId = reinterpret_cast<UINT_PTR>(found->second.window);
        SendMessageA(tooltip_, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    }
    DestroyWindow(found->second.window);
    // The font goes after the window that draws with it.
    if (found->second.font != nullptr) DeleteObject(found->second.font);
    buttons_.erase(found);
}

void Win32Bar::SetButtonTextEncoding(TextEncoding encoding) { buttonTextEncoding_ = encoding; }

PixelSize Win32Bar::MeasureCaption(const std::string& caption, const BarFont& font) {
    PixelSize extent;
    const HDC canvas = GetDC(form_);
    // Without a device context, or when measuring fails, the extent stays default-constructed.
    if (canvas == nullptr) return extent;
    const HFONT measured = CreateBarFont(font, FormPixelsPerInch());
    const HGDIOBJ previous = SelectObject(canvas, measured);
    SIZE size;
    bool measuredOk;
    if (buttonTextEncoding_ == TextEncoding::Utf8) {
        const std::wstring wide = Widen(caption, CP_UTF8);
        measuredOk = GetTextExtentPointW(canvas, wide.c_str(), static_cast<int>(wide.size()), &size) != 0;
    } else {
        measuredOk =
            GetTextExtentPointA(canvas, caption.c_str(), static_cast<int>(caption.size()), &size) != 0;
    }
    if (measuredOk) {
        extent.width = size.cx;
        extent.height = size.cy;
    }
    // The old font is selected back before the measuring font is deleted, since GDI must not
    // delete a font still selected into a device context.
    SelectObject(canvas, previous);
    DeleteObject(measured);
    ReleaseDC(form_, canvas);
    return extent;
}

}  // namespace keystrip::win32
