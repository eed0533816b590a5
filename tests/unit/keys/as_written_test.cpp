// Typing as written: characters outside modifier groups arrive as themselves;
// keys after prefixes and inside groups stay keys.
#include <string>
#include <vector>

#include "keys/push_keys.h"
#include "keys_fixture.h"

namespace keystrip {
namespace {

struct WrittenCase {
    std::string keys;
    TextEncoding encoding;
    std::string trace;
};

class AsWritten : public KeysTest {
protected:
    std::string WrittenTraceOf(const std::string& keys, TextEncoding encoding) {
        return TraceOfAction([&] { PushKeysAsWritten(keys.c_str(), encoding); });
    }
    void Expect(const std::vector<WrittenCase>& cases) {
        for (const WrittenCase& c : cases) {
            SCOPED_TRACE("sequence \"" + c.keys + "\"");
            EXPECT_EQ(WrittenTraceOf(c.keys, c.encoding), c.trace);
        }
    }
    // The key of a character of the reference layout, with Shift held around it when it needs it.
    std::string Shifted(char ch) { return ShiftDown + Tap(ch) + ShiftUp; }

    static constexpr TextEncoding Cp = TextEncoding::CodePage;
    static constexpr TextEncoding Utf8 = TextEncoding::Utf8;
    const std::string a = Tap('a');
};

TEST_F(AsWritten, TypesEachCharacterWithTheModifiersTheLayoutNeeds) {
    Expect({
        {"a", Cp, P + a},
        // Capitals and symbols get Shift from the layout, not from a fixed set.
        {"A", Cp, P + Shifted('A')},
        {"@", Cp, P + Shifted('2')},
        {"#", Cp, P + Shifted('3')},
        {"/", Cp, P + Tap('/')},
        {"=;", Cp, P + Tap('=') + P + Tap(';')},
        {"()", Cp, P + Shifted('9') + P + Shifted('0')},
        {"}", Cp, P + Shifted(']')},
        {"\t", Cp, P + TapVirtualKey(0x09)},
    });
}

TEST_F(AsWritten, TypesWhatTheLayoutLacksAsText) {
    Expect({
        // Code page 1252 text: one byte, one character.
        {"\xe4\x80", Cp, P + "text U+00E4\n" + P + "text U+20AC\n"},
        // UTF-8 text: one character of several bytes, one item.
        {"\xc5\x82\xc5\x91", Utf8, P + "text U+0142\n" + P + "text U+0151\n"},
        {"\xe2\x82\xac", Utf8, P + "text U+20AC\n"},
        {"\xf0\x9f\x98\x80!", Utf8, P + "text U+1F600\n" + P + Shifted('1')},
        {"\xe4\xb8\xad", Utf8, P + "text U+4E2D\n"},
        // Bytes that are no UTF-8 character are read as code page 1252.
        {"\xe4x", Utf8, P + "text U+00E4\n" + P + Tap('x')},
        {"\xc3", Utf8, P + "text U+00C3\n"},
    });
}

TEST_F(AsWritten, TypesTheCharacterTokensAsText) {
    Expect({
        {"{+}{^}{%}{~}", Cp, P + Shifted('=') + P + Shifted('6') + P + Shifted('5') + P + Shifted('`')},
        {"{{}{}}", Cp, P + Shifted('[') + P + Shifted(']')},
        {"{? 2}", Cp, P + Shifted('/') + Shifted('/')},
        {"{=}{/}", Cp, P + Tap('=') + P + Tap('/')},
        {"{\xa7}", Cp, P + "text U+00A7\n"},
        {"{\xc2\xb0}", Utf8, P + "text U+00B0\n"},
        // "~" alone is still Enter.
        {"~", Cp, P + TapVirtualKey(0x0d)},
    });
}

TEST_F(AsWritten, KeepsKeysAfterPrefixesAndInsideGroups) {
    // These print exactly as without the mode.
    for (const char* keys :
         {"+(Hello)",    "^(+a)",         "^c",      "%f",        "+a",      "+1",        "%{TAB}",
          "%{F4}",       "+{%}",          "+{+}",    "^{END}",    "+{a 3}",  "{ENTER 3}", "{NEWLINE}",
          "{SLEEP 1.5}", "{EMPTYCLIP}^x", "{RUN x}", "+(a(b)c)d", "+(\xe4)", "+\xe4",     "^",
          "+{?}",        "%{\xa7}"}) {
        SCOPED_TRACE(std::string("sequence \"") + keys + "\"");
        const std::string asWritten = WrittenTraceOf(keys, Cp);
        ResetEngine();
        EXPECT_EQ(asWritten, TraceOf(keys));
    }
}

TEST_F(AsWritten, ReadsUtf8CharactersWholeAfterPrefixesAndInGroups) {
    Expect({
        // A character that code page 1252 has names the same key as its byte does.
        {"+\xc3\xa4", Utf8, P + ShiftDown + NoKey + ShiftUp},
        {"^\xc5\x82x", Utf8, P + CtrlDown + NoKey + CtrlUp + P + Tap('x')},
        {"+(\xc2\xa7)", Utf8, P + ShiftDown + P + ShiftDown + NoKey + ShiftUp + ShiftUp},
        // "§" as a token inside a braced group matches its name as in code page 1252.
        {"+{\xc2\xa7}", Utf8, P + ShiftDown + NoKey + ShiftUp},
        {"^(\xf0\x9f\x98\x80)", Utf8, P + CtrlDown + P + NoKey + CtrlUp},
    });
}

TEST_F(AsWritten, LeavesNothingPressedAndKeepsTheByteLimit) {
    // Text typed after the mode's typing, and after the default mode's, has no modifier held.
    EXPECT_EQ(WrittenTraceOf("A@", Cp) + TraceOf("a"), P + Shifted('A') + P + Shifted('2') + P + a);
    // The limit counts bytes: 512 two-byte characters are 1024 bytes.
    std::string tooLong;
    for (int i = 0; i < 512; ++i) tooLong += "\xc3\xa4";
    testing::internal::CaptureStderr();
    EXPECT_EQ(WrittenTraceOf(tooLong, Utf8), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error in PushKeys(): string too long.\n");
    tooLong.pop_back();
    tooLong.pop_back();
    tooLong += "a";
    EXPECT_EQ(WrittenTraceOf(tooLong, Utf8), Repeat(P + "text U+00E4\n", 511) + P + a);
}

}  // namespace
}  // namespace keystrip
