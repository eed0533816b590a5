#include "ui/main_form.h"

#include "config/config_file.h"
#include "keys/push_keys.h"
#include "target/button_click.h"
#include "target/button_records.h"
#include "ui/bar_catalogue.h"
#include "ui/button_hotkeys.h"
#include "ui/button_size.h"
#include "ui/form_scale.h"
#include "ui/grid_layout.h"
#include "ui/pressed_button.h"

namespace keystrip {

int ButtonWidth = 0;
int ButtonHeight = 0;

namespace {

BarWindowService& Bar() { return *ThePlatform().bar; }

}  // namespace

void TKeystripMainForm::FormCreate() {
    FormPlacement1.IniFileName = ConfigFile->FileName();
    Bar().SetCaption(AppWindowTitle());
    Bar().SetApplicationTitle(AppWindowTitle());

    const BarCatalogue catalogue = ReadBarCatalogue(*ConfigFile);
    Bar().SetShowHints(catalogue.ShowHints);
    CutAndPasteMode = catalogue.CutAndPaste;
    KeyDelay = catalogue.Sleep;
    Bar().SetStayOnTop(catalogue.StayOnTop);
    if (!catalogue.TaskbarButton) Bar().HideTaskbarEntry();
    pixelsPerInch_ = FormScalePixelsPerInch();
    buttonSize_ = catalogue.ButtonSize;
    ButtonWidth = ScaledLength(buttonSize_, pixelsPerInch_);
    ButtonHeight = ScaledLength(buttonSize_, pixelsPerInch_);
    TypeAsWritten = catalogue.TypeAsWritten;

    ButtonCount = static_cast<int>(catalogue.Buttons.size());
    if (ButtonCount == 0) {
        ThePlatform().dialogs->ShowMessageBox(AppTitle, kButtonCountMissingMessage);
        life_.Close();
        return;
    }
    // The designed form in proportion to its screen, as the rest of the bar.
    if (pixelsPerInch_ != kDesignPixelsPerInch) {
        WindowPlacement designed = Bar().GetPlacement();
        designed.showCommand = kShowHidden;
        designed.normalRect = ScaledRect(kDesignedFormRect, pixelsPerInch_);
        Bar().SetPlacement(designed);
    }
    // Every value of one file has the file's encoding.
    if (catalogue.Buttons.front().Encoding == TextEncoding::Utf8)
        Bar().SetButtonTextEncoding(TextEncoding::Utf8);
    Buttons.assign(catalogue.Buttons.size(), TKeystripButton{});
    for (int i = 0; i < ButtonCount; ++i) {
        const ButtonDescription& button = catalogue.Buttons[static_cast<std::size_t>(i)];
        Buttons[static_cast<std::size_t>(i)] =
            TKeystripButton{button.InsertText, button.Destination, button.Encoding};
        Bar().AddButton(i, button.Caption, BarFontOf(button.Font), button.Hint);
        ++shownButtons_;
        FitButtonSizeToCaption(button.Caption, button.Font, pixelsPerInch_);
        captionFaces_.push_back({button.Caption, button.Font});
    }
    for (int i = 0; i < ButtonCount; ++i) Bar().SetButtonBounds(i, 0, 0, ButtonWidth, ButtonHeight);
    hotkeys_ = AddButtonHotkeys(catalogue.Buttons);
    built_ = true;
    // Placing the designed form may have taken it to a screen of other pixels per inch.
    FormScale();
}

void TKeystripMainForm::FormResize() {
    if (!built_) return;
    const int columns = GridColumns(Bar().OuterWidth(), ButtonWidth);
    for (int i = 0; i < ButtonCount; ++i) {
        const PixelPoint cell = GridCell(i, columns, ButtonWidth, ButtonHeight);
        Bar().SetButtonBounds(i, cell.x, cell.y, ButtonWidth, ButtonHeight);
    }
}

void TKeystripMainForm::FormScale() {
    if (!built_) return;
    const int pixelsPerInch = FormScalePixelsPerInch();
    if (pixelsPerInch == pixelsPerInch_) return;
    pixelsPerInch_ = pixelsPerInch;
    ButtonWidth = ScaledLength(buttonSize_, pixelsPerInch_);
    ButtonHeight = ButtonWidth;
    for (const CaptionFace& face : captionFaces_)
        FitButtonSizeToCaption(face.Caption, face.Font, pixelsPerInch_);
    FormResize();
}

void TKeystripMainForm::FormClose() {
    built_ = false;
    for (const int tag : hotkeys_) Bar().RemoveHotkey(tag);
    hotkeys_.clear();
    captionFaces_.clear();
    for (int i = 0; i < shownButtons_; ++i) Bar().RemoveButton(i);
    shownButtons_ = 0;
    Buttons.clear();
    ButtonCount = 0;
}

void TKeystripMainForm::OnCreate() { FormCreate(); }

void TKeystripMainForm::OnShow() { FormPlacement1.FormShow(); }

void TKeystripMainForm::OnCloseQuery() { FormPlacement1.FormCloseQuery(); }

void TKeystripMainForm::OnClose() { FormClose(); }

void TKeystripMainForm::OnDestroy() { FormPlacement1.FormDestroy(); }

void TKeystripMainForm::OnResize() { FormResize(); }

void TKeystripMainForm::OnPixelsPerInchChanged() { FormScale(); }

void TKeystripMainForm::OnButtonClick(int tag) {
    if (!built_ || tag < 0 || tag >= ButtonCount) return;
    ButtonClick(tag);
}

void TKeystripMainForm::OnHotkey(int tag) {
    if (!built_ || tag < 0 || tag >= ButtonCount) return;
    ButtonClick(tag, ClickOrigin::Hotkey);
}

PressAnswer TKeystripMainForm::OnPressRequest(const std::string& button) {
    if (!built_) return PressAnswer::NoSuchButton;
    std::vector<EncodedText> captions;
    for (std::size_t i = 0; i < captionFaces_.size() && i < Buttons.size(); ++i)
        captions.push_back({captionFaces_[i].Caption, Buttons[i].Encoding});
    const int index = PressedButtonIndex(button, captions);
    if (index < 0) return PressAnswer::NoSuchButton;
    ButtonClick(index, ClickOrigin::Press);
    return PressAnswer::Pressed;
}

void RunMainForm() {
    Bar().SetApplicationTitle({"Keystrip", TextEncoding::CodePage});
    TKeystripMainForm form;
    form.Run();
}

}  // namespace keystrip
