// The buttons' common size, which the form lays out with and the caption
// measures grow.
#pragma once

namespace keystrip {

// The width and height of every button: 0 until the bar is built, then the
// largest of ButtonSize and every caption's extent plus 4, those pixels at
// kDesignPixelsPerInch scaled to the form's screen; figured again when the form
// moves to a screen of other pixels per inch.
extern int ButtonWidth;
extern int ButtonHeight;

}  // namespace keystrip
