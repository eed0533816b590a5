// The bar's window as the X11 service draws it, with each click's typing framed
// for the Wayland keyboard: the seat's layout is read as the click starts, and
// nothing stays held back or pressed when it ends.
#pragma once

#include "platform/platform.h"
#include "platform/wayland/keyboard/wayland_keyboard.h"

namespace keystrip::wayland {

class ClickBar final : public BarWindowService, private BarWindowSink {
public:
    ClickBar(BarWindowService& bar, WaylandKeyboard& keyboard) : bar_(bar), keyboard_(keyboard) {}

    void SetApplicationTitle(const EncodedText& title) override { bar_.SetApplicationTitle(title); }
    bool CreateForm(BarWindowSink& sink) override {
        sink_ = &sink;
        return bar_.CreateForm(*this);
    }
    void ShowForm() override { bar_.ShowForm(); }
    void RunMessageLoop() override { bar_.RunMessageLoop(); }
    void StopMessageLoop() override { bar_.StopMessageLoop(); }
    void PostClose() override { bar_.PostClose(); }
    void DestroyForm() override {
        bar_.DestroyForm();
        sink_ = nullptr;
    }
    void SetCaption(const EncodedText& caption) override { bar_.SetCaption(caption); }
    void SetShowHints(bool on) override { bar_.SetShowHints(on); }
    void SetStayOnTop(bool on) override { bar_.SetStayOnTop(on); }
    void HideTaskbarEntry() override { bar_.HideTaskbarEntry(); }
    void AddButton(int tag, const std::string& caption, const BarFont& font,
                   const std::string& hint) override {
        bar_.AddButton(tag, caption, font, hint);
    }
    void SetButtonBounds(int tag, int left, int top, int width, int height) override {
        bar_.SetButtonBounds(tag, left, top, width, height);
    }
    void RemoveButton(int tag) override { bar_.RemoveButton(tag); }
    void SetButtonTextEncoding(TextEncoding encoding) override { bar_.SetButtonTextEncoding(encoding); }
    PixelSize MeasureCaption(const std::string& caption, const BarFont& font) override {
        return bar_.MeasureCaption(caption, font);
    }
    int OuterWidth() override { return bar_.OuterWidth(); }
    WindowPlacement GetPlacement() override { return bar_.GetPlacement(); }
    void SetPlacement(const WindowPlacement& placement) override { bar_.SetPlacement(placement); }
    bool IsVisible() override { return bar_.IsVisible(); }
    bool IsApplicationMinimized() override { return bar_.IsApplicationMinimized(); }
    void Repaint() override { bar_.Repaint(); }
    PixelSize ScreenSize() override { return bar_.ScreenSize(); }
    std::vector<PixelRect> ScreenRects() override { return bar_.ScreenRects(); }
    PixelSize SizingFrame() override { return bar_.SizingFrame(); }
    PixelSize MinimumFormSize() override { return bar_.MinimumFormSize(); }
    int PixelsPerInch() override { return bar_.PixelsPerInch(); }

private:
    void CloseRequested() override {
        if (sink_) sink_->CloseRequested();
    }
    void Resized() override {
        if (sink_) sink_->Resized();
    }
    void ButtonClicked(int tag) override {
        if (!sink_) return;
        keyboard_.ClickStarts();
        sink_->ButtonClicked(tag);
        keyboard_.EndClick();
    }

    BarWindowService& bar_;
    WaylandKeyboard& keyboard_;
    BarWindowSink* sink_ = nullptr;
};

}  // namespace keystrip::wayland
