// The bar's main form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/font_spec.h"
#include "platform/platform.h"
#include "ui/bar_catalogue.h"
#include "ui/button_metrics.h"
#include "ui/config_follower.h"
#include "ui/form_lifecycle.h"
#include "ui/form_placement.h"

namespace keystrip {

// The main form's behaviour. Its life (FormLifecycle) calls the handlers below;
// every exception of a handler is shown with the exception display, and the bar goes on.
class TKeystripMainForm final : public FormEvents {
public:
    // Creates the form, runs it until it is closed, and destroys it.
    void Run() { life_.Run(); }

    // Reads the configuration, builds the buttons and gives them their common size.
    void FormCreate();
    // Lays the buttons out in rows that fill the form's width.
    void FormResize();
    // Destroys the buttons.
    void FormClose();
    // Sizes the buttons for the pixels per inch of the form's screen and lays them out.
    void FormScale();
    // Reads the configuration again (Reload=1) and, when it reads cleanly and
    // differs from what the bar was built from, rebuilds the buttons and settings
    // in place; the form keeps its position and size.
    void FormReload();

    void OnCreate() override;
    void OnShow() override;
    void OnCloseQuery() override;
    void OnClose() override;
    void OnDestroy() override;
    void OnResize() override;
    void OnButtonClick(int tag) override;
    void OnPixelsPerInchChanged() override;
    void OnWatchedFileChanged() override;
    void OnTimerElapsed() override;
    void OnHotkey(int tag) override;
    PressAnswer OnPressRequest(const std::string& button) override;

private:
    // What a button's size is figured from at any pixels per inch.
    struct CaptionFace {
        std::string Caption;
        TFont Font;
    };

    // Adds a button for each of the catalogue's, from tag 0, and sizes them alike.
    void AddButtons(const BarCatalogue& catalogue);
    // The settings of [Keystrip] that may change while the bar runs, where they differ.
    void ApplyChangedSettings(const BarTitle& title, const BarCatalogue& catalogue);
    void RebuildButtons(const BarCatalogue& catalogue);

    FormLifecycle life_{*this};
    TFormPlacement FormPlacement1;
    ConfigFollower follower_;
    // What the bar was last built from.
    BarTitle title_;
    BarCatalogue catalogue_;
    TextEncoding buttonTextEncoding_ = TextEncoding::CodePage;
    // Buttons exist from the end of FormCreate until FormClose.
    bool built_ = false;
    // How many buttons the platform shows.
    int shownButtons_ = 0;
    // ButtonSize and the captions, kept while the bar is built; and the pixels
    // per inch the buttons are sized for.
    std::int32_t buttonSize_ = 0;
    std::vector<CaptionFace> captionFaces_;
    // The tags whose hotkeys the platform has, until FormClose.
    std::vector<int> hotkeys_;
    int pixelsPerInch_ = kDesignPixelsPerInch;
};

// Creates the main form (its creation handler reads the configuration and builds
// the buttons), then runs the message loop until the form is closed.
void RunMainForm();

}  // namespace keystrip
