// The notation of a button's Hotkey key, read over the reference (US) layout.
#include <gtest/gtest.h>

#include <string>

#include "keys/hotkey_notation.h"
#include "keys_fixture.h"

namespace keystrip {
namespace {

struct HotkeyCase {
    const char* text;
    bool parses;
    std::uint8_t modifiers;
    std::uint8_t virtualKey;
};

constexpr std::uint8_t S = kHotkeyShift, C = kHotkeyControl, A = kHotkeyAlt, W = kHotkeySuper;

const HotkeyCase kCases[] = {
    // Prefixes in any order, each once; a letter in either case is its key.
    {"^%k", true, C | A, 'K'},
    {"%^K", true, C | A, 'K'},
    {"#{F9}", true, W, 0x78},
    {"^+{HOME}", true, C | S, 0x24},
    {"+^%#z", true, S | C | A | W, 'Z'},
    {"^1", true, C, '1'},
    {"{F12}", true, 0, 0x7b},
    {"{f5}", true, 0, 0x74},
    {"^{NUMPAD0}", true, C, 0x60},
    {"%~", true, A, 0x0d},  // "~" is Enter, as in a sequence
    {"%{ENTER}", true, A, 0x0d},
    // A character is its key on the layout, with Shift when the layout needs it.
    {"^,", true, C, 0xbc},
    {"^@", true, C | S, '2'},
    {"^+", true, C | S, 0xbb},  // the last character is the key, not a prefix
    {"^{+}", true, C | S, 0xbb},
    {"^{%}", true, C | S, '5'},
    {"^#", true, C | S, '3'},
    {"#", true, S, '3'},
    {"^ ", true, C, 0x20},
    {"^", true, S, '6'},  // alone, the character itself
    // Nothing that names no single key.
    {"", false, 0, 0},
    {"^^k", false, 0, 0},
    {"^%", true, C | S, '5'},  // Ctrl with the key of "%"
    {"^kk", false, 0, 0},
    {"^{}", false, 0, 0},
    {"^{F25}", false, 0, 0},
    {"^{SLEEP}", false, 0, 0},
    {"^{RUN x}", false, 0, 0},
    {"^{NEWLINE}", false, 0, 0},
    {"^{EMPTYCLIP}", false, 0, 0},
    {"^(k)", false, 0, 0},
    {"^{F5", false, 0, 0},
    {"^\n", false, 0, 0},    // the layout reaches a line feed only with Ctrl
    {"^\xe4", false, 0, 0},  // no key on the layout
};

class HotkeyNotationTest : public KeysTest {};

TEST_F(HotkeyNotationTest, Cases) {
    for (const HotkeyCase& c : kCases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        Hotkey hotkey{0xff, 0xff};
        ASSERT_EQ(ParseHotkey(c.text, hotkey), c.parses);
        if (!c.parses) {
            // A value that names nothing leaves the combination as it was.
            EXPECT_EQ(hotkey.modifiers, 0xff);
            continue;
        }
        EXPECT_EQ(hotkey.modifiers, c.modifiers);
        EXPECT_EQ(hotkey.virtualKey, c.virtualKey);
    }
    // Parsing types nothing.
    EXPECT_EQ(platform.Trace(), "");
}

// A layout whose key for a character has no virtual-key code of its own finds it
// by the character: the combination keeps it; a named key has none.
TEST_F(HotkeyNotationTest, ACharacterKeyKeepsItsCharacter) {
    const struct {
        const char* text;
        unsigned char character;
    } cases[] = {{"^,", ','}, {"^k", 'k'}, {"^K", 'K'}, {"^{+}", '+'}, {"^{%}", '%'}, {"{F5}", 0}, {"^~", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Hotkey hotkey;
        ASSERT_TRUE(ParseHotkey(c.text, hotkey));
        EXPECT_EQ(hotkey.character, c.character);
    }
}

}  // namespace
}  // namespace keystrip
