// Reads an arbitrary configuration file the way the bar reads it when its form
// is created, over the recording platform, and checks what every reading must
// give besides memory safety: values within their 1023-byte limit, UTF-8 values
// cut only between characters, buttons that each have an InsertText, and fonts
// whose specification reads back to the same font. The parsed index that the
// Linux file service reads from answers as the plain reader does.
//
// Input: the file's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/config_file.h"
#include "config/font_spec.h"
#include "platform/profile/profile_text.h"
#include "platform/recording/recording_platform.h"
#include "ui/bar_catalogue.h"

namespace {

using namespace keystrip;

constexpr char kPath[] = "C:\\bars\\fuzz.ini";
constexpr std::size_t kValueLimit = 1023;

[[noreturn]] void Fail(const char* what, const std::string& detail = "") {
    std::fprintf(stderr, "config_fuzz: %s %s\n", what, detail.c_str());
    std::abort();
}

// True when the text is whole UTF-8: every lead byte has all its continuation bytes.
bool EndsOnACharacter(std::string_view text) {
    std::size_t i = text.size();
    std::size_t continuation = 0;
    while (i > 0 && (static_cast<unsigned char>(text[i - 1]) & 0xc0) == 0x80 && continuation < 4) {
        --i;
        ++continuation;
    }
    if (i == 0) return continuation == 0;
    const unsigned char lead = static_cast<unsigned char>(text[i - 1]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 0;
    return length == continuation + 1 || (length == 0 && continuation == 0);
}

void CheckText(const std::string& value, TextEncoding encoding, const char* what) {
    if (value.size() > kValueLimit) Fail("a value beyond 1023 bytes:", what);
    if (encoding == TextEncoding::Utf8 && !EndsOnACharacter(value))
        Fail("a UTF-8 value cut in a character:", what);
}

void CheckFontReadsBack(const TFont& font) {
    const std::string spec = FontSpecOf(font);
    TFont copy;
    ApplyFontSpec(spec, copy);
    if (!(copy == font)) Fail("a font that does not read back as written:", spec);
    if (font.Name().size() > TFont::kMaxNameLength) Fail("a face name beyond 31 bytes:", font.Name());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static recording::RecordingPlatform* platform = new recording::RecordingPlatform;
    const std::string text(reinterpret_cast<const char*>(data), size);
    platform->files.clear();
    platform->files[kPath] = text;
    platform->ClearTrace();
    InstallPlatform(platform->Services());
    const TIniFile config(kPath);

    const BarCatalogue catalogue = ReadBarCatalogue(config);
    CheckText(catalogue.Destination, TextEncoding::CodePage, "[Keystrip] Destination");
    for (const ButtonDescription& button : catalogue.Buttons) {
        if (button.InsertText.empty()) Fail("a button without InsertText");
        CheckText(button.Caption, button.Encoding, "Caption");
        CheckText(button.Hint, button.Encoding, "Hint");
        CheckText(button.InsertText, button.Encoding, "InsertText");
        CheckText(button.Destination, TextEncoding::CodePage, "Destination");
        CheckFontReadsBack(button.Font);
    }
    // The Linux file service reads through the parsed index: it answers as the plain reader.
    const profile::ProfileIndex index(text);
    for (const char* section : {"Keystrip", "Button1", "Button2", "TKeystripMainForm", ""})
        for (const char* key : {"Title", "InsertText", "Caption", "Font", "NormPos", "Sleep", ""})
            if (index.Find(section, key) != profile::FindValue(text, section, key))
                Fail("the index and the reader differ at", std::string(section) + "/" + key);
    InstallPlatform(Platform{});
    return 0;
}
