/*
 * Builds what a click types: a switch back to the previous window when needed, then the text,
 * wrapped in cut and paste keys in cut-and-paste mode.
 */
#include "target/button_sequence.h"

namespace keystrip {

std::string ComposeSequence(const TKeystripButton& button, bool cutAndPasteMode, bool handBack) {
    std::string sequence;
    if (button.Destination.empty() && handBack) sequence += kBackToPreviousWindow;
    if (cutAndPasteMode) sequence += kCutSelection;
    sequence += button.InsertText;
    if (cutAndPasteMode) sequence += kPasteSelection;
    return sequence;
}

}  // namespace keystrip
