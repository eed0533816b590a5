/*
 * Builds the bar's buttons from the configuration when the form is created, lays them out in a
 * grid on each resize, rescales them when the form's pixels per inch change, and rebuilds them in
 * place when a followed configuration file changes. FormLifecycle calls the On handlers, which
 * forward to the Form methods. built_ gates every handler that touches buttons, so events that
 * come before creation finishes or after FormClose do nothing. catalogue_ and title_ record what
 * the bar was built from, so that a reload can compare against them and apply only the
 * differences.
 */
#include "ui/main_form.h"

#include <utility>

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

// Every assignment in this file gives ButtonHeight the same value as ButtonWidth, so the buttons
// are square.
int ButtonWidth = 0;
int ButtonHeight = 0;

namespace {

BarWindowService& Bar() { return *ThePlatform().bar; }

// The title of a file without one, as at start.
constexpr char kDefaultTitle[] = "Keystrip";

}  // namespace

void TKeystripMainForm::FormCreate() {
    FormPlacement1.IniFileName = ConfigFile->FileName();
    Bar().SetCaption(AppWindowTitle());
    Bar().SetApplicationTitle(AppWindowTitle());
    title_ = {AppTitle, AppTitleAsWritten};

    BarCatalogue catalogue = ReadBarCatalogue(*ConfigFile);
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
    // An empty catalogue shows a message and closes from inside OnCreate, so the form is never
    // shown and built_ stays false, leaving every later handler inert.
    if (ButtonCount == 0) {
        ThePlatform().dialogs->ShowMessageBox(AppTitle, kButtonCountMissingMessage);
        life_.Close();
        return;
    }
    // The designed form in proportion to its screen, as the rest of the bar.
    if (pixelsPerInch_ != kDesignPixelsPerInch) {
        // The placement keeps the form hidden, so applying the scaled rectangle does not show it
        // before OnShow.
        WindowPlacement designed = Bar().GetPlacement();
        designed.showCommand = kShowHidden;
        designed.normalRect = ScaledRect(kDesignedFormRect, pixelsPerInch_);
        Bar().SetPlacement(designed);
    }
    // Every value of one file has the file's encoding.
    if (catalogue.Buttons.front().Encoding == TextEncoding::Utf8) {
        // front() exists because the empty case returned above.
        buttonTextEncoding_ = TextEncoding::Utf8;
        Bar().SetButtonTextEncoding(TextEncoding::Utf8);
    }
    AddButtons(catalogue);
    // All buttons start at the client origin; OnResize, which FormLifecycle calls after showing
    // the form, spreads them into the grid.
    for (int i = 0; i < ButtonCount; ++i) Bar().SetButtonBounds(i, 0, 0, ButtonWidth, ButtonHeight);
    hotkeys_ = AddButtonHotkeys(catalogue.Buttons);
    // built_ must be true before FormScale, which returns at once otherwise; catalogue is moved
    // only after AddButtons and AddButtonHotkeys have read it.
    built_ = true;
    catalogue_ = std::move(catalogue);
    // Placing the designed form may have taken it to a screen of other pixels per inch.
    FormScale();
    if (catalogue_.Reload) follower_.Start(ConfigFile->FileName());
}

void TKeystripMainForm::AddButtons(const BarCatalogue& catalogue) {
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
}

void TKeystripMainForm::FormReload() {
    // A timer tick after FormClose, or before creation finished, finds no bar to rebuild.
    if (!built_) return;
    const std::string& path = ConfigFile->FileName();
    // A file that is gone, or half written, or cannot be read leaves the bar as it
    // is: it has no button to build.
    if (!ThePlatform().files->FileExists(path)) {
        follower_.ReadFailed(path + " is missing; the bar stays as it is until the file is back");
        return;
    }
    const BarTitle title = ReadBarTitle(*ConfigFile, kDefaultTitle);
    BarCatalogue catalogue = ReadBarCatalogue(*ConfigFile);
    if (catalogue.Buttons.empty()) {
        follower_.ReadFailed(path + " cannot be read or has no button; the bar stays as it is");
        return;
    }
    follower_.ReadCleanly();
    // Nothing the bar is built from changed: the placement section, say, or a comment.
    if (title == title_ && catalogue == catalogue_) return;
    // ApplyChangedSettings compares against the old catalogue_ and title_, so both are replaced
    // only after it and RebuildButtons have run.
    ApplyChangedSettings(title, catalogue);
    RebuildButtons(catalogue);
    title_ = title;
    catalogue_ = std::move(catalogue);
    // When the new file turns Reload off, following stops, and the bar keeps what it was rebuilt
    // from.
    if (!catalogue_.Reload) follower_.Stop();
}

void TKeystripMainForm::ApplyChangedSettings(const BarTitle& title, const BarCatalogue& catalogue) {
    if (title != title_) {
        AppTitle = title.Title;
        AppTitleAsWritten = title.AsWritten;
        Bar().SetCaption(AppWindowTitle());
        Bar().SetApplicationTitle(AppWindowTitle());
    }
    // Only the settings that differ from the old catalogue go to the platform; the plain values
    // are simply assigned.
    if (catalogue.ShowHints != catalogue_.ShowHints) Bar().SetShowHints(catalogue.ShowHints);
    CutAndPasteMode = catalogue.CutAndPaste;
    KeyDelay = catalogue.Sleep;
    if (catalogue.StayOnTop != catalogue_.StayOnTop) Bar().SetStayOnTop(catalogue.StayOnTop);
    if (catalogue.TaskbarButton != catalogue_.TaskbarButton) {
        if (catalogue.TaskbarButton)
            Bar().ShowTaskbarEntry();
        else
            Bar().HideTaskbarEntry();
    }
    TypeAsWritten = catalogue.TypeAsWritten;
}

// The buttons go and come again in their new number, size and order; the form
// lays them out where it lies.
void TKeystripMainForm::RebuildButtons(const BarCatalogue& catalogue) {
    // Hotkeys and buttons are removed under their old tags and the old count, shownButtons_,
    // before ButtonCount takes the new number.
    for (const int tag : hotkeys_) Bar().RemoveHotkey(tag);
    hotkeys_.clear();
    for (int i = 0; i < shownButtons_; ++i) Bar().RemoveButton(i);
    shownButtons_ = 0;
    captionFaces_.clear();
    // FormReload returned on an empty catalogue, so front() exists; the encoding goes to the
    // platform only when it changes.
    const TextEncoding encoding = catalogue.Buttons.front().Encoding;
    if (encoding != buttonTextEncoding_) {
        buttonTextEncoding_ = encoding;
        Bar().SetButtonTextEncoding(encoding);
    }
    buttonSize_ = catalogue.ButtonSize;
    ButtonWidth = ScaledLength(buttonSize_, pixelsPerInch_);
    ButtonHeight = ButtonWidth;
    ButtonCount = static_cast<int>(catalogue.Buttons.size());
    AddButtons(catalogue);
    hotkeys_ = AddButtonHotkeys(catalogue.Buttons);
    // The form's size has not changed, so no resize event will come; the new buttons are laid out
    // here.
    FormResize();
}

void TKeystripMainForm::FormResize() {
    if (!built_) return;
    // Example: an outer width of 250 with 48-pixel buttons gives 5 columns, so button 7 lands in
    // column 2, row 1, at (96, 48).
    const int columns = GridColumns(Bar().OuterWidth(), ButtonWidth);
    for (int i = 0; i < ButtonCount; ++i) {
        const PixelPoint cell = GridCell(i, columns, ButtonWidth, ButtonHeight);
        Bar().SetButtonBounds(i, cell.x, cell.y, ButtonWidth, ButtonHeight);
    }
}

void TKeystripMainForm::FormScale() {
    if (!built_) return;
    const int pixelsPerInch = FormScalePixelsPerInch();
    // The buttons are already sized for this resolution, so there is nothing to redo.
    if (pixelsPerInch == pixelsPerInch_) return;
    pixelsPerInch_ = pixelsPerInch;
    ButtonWidth = ScaledLength(buttonSize_, pixelsPerInch_);
    ButtonHeight = ButtonWidth;
    for (const CaptionFace& face : captionFaces_)
        FitButtonSizeToCaption(face.Caption, face.Font, pixelsPerInch_);
    FormResize();
}

void TKeystripMainForm::FormClose() {
    // built_ drops first, so handlers reached later return early.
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

// The bar's own save of its placement is no edit to follow.
void TKeystripMainForm::OnCloseQuery() {
    follower_.Stop();
    FormPlacement1.FormCloseQuery();
}

void TKeystripMainForm::OnClose() { FormClose(); }

void TKeystripMainForm::OnDestroy() {
    // Following stops again here, because FormDestroy writes the placement when the close query
    // did not.
    follower_.Stop();
    FormPlacement1.FormDestroy();
}

void TKeystripMainForm::OnResize() { FormResize(); }

void TKeystripMainForm::OnPixelsPerInchChanged() { FormScale(); }

void TKeystripMainForm::OnWatchedFileChanged() { follower_.FileChanged(); }

void TKeystripMainForm::OnTimerElapsed() {
    if (follower_.TimeToRead()) FormReload();
}

void TKeystripMainForm::OnButtonClick(int tag) {
    // Tags outside 0 to ButtonCount-1 are dropped, so ButtonClick only ever gets an existing
    // button.
    if (!built_ || tag < 0 || tag >= ButtonCount) return;
    ButtonClick(tag);
}

void TKeystripMainForm::OnHotkey(int tag) {
    if (!built_ || tag < 0 || tag >= ButtonCount) return;
    ButtonClick(tag, ClickOrigin::Hotkey);
}

PressAnswer TKeystripMainForm::OnPressRequest(const std::string& button) {
    if (!built_) return PressAnswer::NoSuchButton;
    // Each button's caption is paired with its own encoding, so PressedButtonIndex can match it
    // byte for byte or as UTF-8; the loop stops at the shorter list.
    std::vector<EncodedText> captions;
    for (std::size_t i = 0; i < captionFaces_.size() && i < Buttons.size(); ++i)
        captions.push_back({captionFaces_[i].Caption, Buttons[i].Encoding});
    const int index = PressedButtonIndex(button, captions);
    if (index < 0) return PressAnswer::NoSuchButton;
    ButtonClick(index, ClickOrigin::Press);
    return PressAnswer::Pressed;
}

void RunMainForm() {
    // The application title is set before the form exists; FormCreate later replaces it with the
    // configured one.
    Bar().SetApplicationTitle({"Keystrip", TextEncoding::CodePage});
    TKeystripMainForm form;
    form.Run();
}

}  // namespace keystrip
