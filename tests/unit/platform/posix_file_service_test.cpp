// The Linux file service over real files.
#include "platform/posix/posix_file_service.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "../support/temp_folder.h"

namespace keystrip::posix {
namespace {

using test_support::FolderEntries;
using test_support::ModeOf;
using test_support::ReadFile;
using test_support::TempFolder;
using test_support::WriteFile;

// Each test gets a fresh service and temporary folder, so nothing one test writes is seen by the
// next.
class PosixFileServiceTest : public ::testing::Test {
protected:
    PosixFileService files;
    TempFolder folder;
};

TEST_F(PosixFileServiceTest, WritesReplaceAddAndKeepEveryOtherByte) {
    const std::string path = folder / "bar.ini";
    // The file mixes CRLF endings, comments, blank lines and spaces around names and values, and
    // its last line has no newline; only the written values may change.
    WriteFile(
        path,
        "; Keystrip\r\n\r\n[Keystrip]\r\nTitle = Bar ; not a comment\r\n\r\n"
        "[TKeystripMainForm]\r\n  Flags = 0  \r\n; saved by the bar\r\n\r\n\r\n[Button1]\r\nInsertText=x");
    // A mode other than the usual default, so the check at the end shows that the rewrite keeps
    // it.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    // An existing key keeps its line and its surrounding spaces, and only the value is replaced: "
    // Flags = 0  " becomes "  Flags = 2  ".
    EXPECT_TRUE(files.WriteProfileStrings("TKeystripMainForm", {{"Flags", "2"}}, path));
    // Section names match without regard to case. The new key goes after the section's last
    // non-blank line, here the comment, and before the blank lines that follow it.
    EXPECT_TRUE(files.WriteProfileStrings("tkeystripmainform", {{"NormPos(1024x768)", "1,2,3,4"}}, path));
    // Button1 ends the file without a newline, so one is added before the new key, and the added
    // lines take the file's CRLF ending.
    EXPECT_TRUE(files.WriteProfileStrings("Button1", {{"Caption", "c"}}, path));
    // A section that is not there is appended at the end of the file.
    EXPECT_TRUE(files.WriteProfileStrings("Button2", {{"InsertText", "y"}}, path));
    EXPECT_EQ(
        ReadFile(path),
        "; Keystrip\r\n\r\n[Keystrip]\r\nTitle = Bar ; not a comment\r\n\r\n"
        "[TKeystripMainForm]\r\n  Flags = 2  \r\n; saved by the bar\r\nNormPos(1024x768)=1,2,3,4\r\n\r\n\r\n"
        "[Button1]\r\nInsertText=x\r\nCaption=c\r\n[Button2]\r\nInsertText=y\r\n");
    EXPECT_EQ(ModeOf(path), 0640u);
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"bar.ini"});
    // Reading the new key back through the service shows the written file still parses.
    EXPECT_EQ(files.ReadProfileString("TKeystripMainForm", "NormPos(1024x768)", "", path), "1,2,3,4");
}

TEST_F(PosixFileServiceTest, AWriteCreatesAMissingFileButNoFolder) {
    // The umask is fixed at 022, so the expected mode 0644 does not depend on the umask the tests
    // run with.
    const mode_t oldMask = ::umask(022);
    const std::string path = folder / "new.ini";
    EXPECT_TRUE(files.WriteProfileStrings("TKeystripMainForm", {{"Flags", "0"}}, path));
    ::umask(oldMask);
    // A new file gets bare LF endings.
    EXPECT_EQ(ReadFile(path), "[TKeystripMainForm]\nFlags=0\n");
    EXPECT_EQ(ModeOf(path), 0644u);
    // A missing folder is not created, and a path that names a folder cannot be written; both
    // report false.
    EXPECT_FALSE(files.WriteProfileStrings("S", {{"k", "v"}}, folder / "missing/new.ini"));
    EXPECT_FALSE(files.WriteProfileStrings("S", {{"k", "v"}}, folder.Path()));
}

TEST_F(PosixFileServiceTest, AWriteThroughALinkUpdatesTheFileItNames) {
    ASSERT_EQ(::mkdir((folder / "real").c_str(), 0755), 0);
    const std::string target = folder / "real/bar.ini", link = folder / "bar.ini";
    WriteFile(target, "[A]\nx=1\n");
    // The link is relative and must be resolved against the link's own folder.
    ASSERT_EQ(::symlink("real/bar.ini", link.c_str()), 0);
    // The target's contents must change while the link stays a link, and no temporary file is left
    // beside the target.
    EXPECT_TRUE(files.WriteProfileStrings("A", {{"x", "2"}}, link));
    struct stat st;
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadFile(target), "[A]\nx=2\n");
    EXPECT_EQ(FolderEntries(folder / "real"), std::vector<std::string>{"bar.ini"});
}

// The section name is given in 1252, so it must match a UTF-8 header in UTF-8 files and a 1252
// header in the others. A file that is all valid UTF-8 is converted to 1252, with "?" for what
// 1252 lacks.
TEST_F(PosixFileServiceTest, ReadsUtf8AsCodePage1252AndOtherBytesAsTheyAre) {
    struct Case {
        const char* name;
        std::string contents;
        std::string caption;
    } cases[] = {
        {"UTF-8", "[B\xc3\xa4r]\nCaption=caf\xc3\xa9 \xe2\x82\xac \xc4\x81\xe6\x97\xa5\n", "caf\xe9 \x80 ??"},
        {"UTF-8 with a byte order mark", "\xef\xbb\xbf[B\xc3\xa4r]\r\nCaption=\xc3\xa9\r\n", "\xe9"},
        {"1252", "[B\xe4r]\nCaption=caf\xe9 \x80\n", "caf\xe9 \x80"},
        {"1252 that looks like UTF-8 in places", "[B\xe4r]\nCaption=\xc3\xa9\n", "\xc3\xa9"},
        {"ASCII", "[B\xe4r]\nCaption=plain\n", "plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / "enc.ini";
        WriteFile(path, c.contents);
        EXPECT_EQ(files.ReadProfileString("B\xe4r", "Caption", "default", path), c.caption);
    }
}

// Each step changes the file in a different way, and every read must return the value the file
// holds at that moment.
TEST_F(PosixFileServiceTest, EveryReadSeesTheFileAsItIsNow) {
    const std::string path = folder / "bar.ini";
    auto read = [&] { return files.ReadProfileString("Keystrip", "Title", "none", path); };
    WriteFile(path, "[Keystrip]\nTitle=one\n");
    EXPECT_EQ(read(), "one");
    EXPECT_EQ(files.ReadProfileStringAsWritten("Keystrip", "Title", "", path).text, "one");
    // Rewritten in place with the same size: only the modification time tells.
    WriteFile(path, "[Keystrip]\nTitle=two\n");
    // UTIME_OMIT leaves the access time alone; the modification time is set to a fixed value so it
    // differs from the one the write left.
    const timespec later[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
    EXPECT_EQ(read(), "two");
    // Replaced by another file of the same size and time.
    const std::string other = folder / "other.ini";
    WriteFile(other, "[Keystrip]\nTitle=new\n");
    // The replacement gets the same size and modification time as the file, so only its being
    // another file, brought in by the rename, sets it apart.
    ASSERT_EQ(::utimensat(AT_FDCWD, other.c_str(), later, 0), 0);
    ASSERT_EQ(::rename(other.c_str(), path.c_str()), 0);
    EXPECT_EQ(read(), "new");
    // The service's own write.
    EXPECT_TRUE(files.WriteProfileStrings("Keystrip", {{"Title", "written"}}, path));
    EXPECT_EQ(read(), "written");
    // Other files, and a file gone.
    WriteFile(other, "[Keystrip]\nTitle=other\n");
    // Reading another file must not change what the next read of the first file returns.
    EXPECT_EQ(files.ReadProfileString("Keystrip", "Title", "", other), "other");
    EXPECT_EQ(read(), "written");
    ASSERT_EQ(::unlink(path.c_str()), 0);
    // Once the file is gone, the default comes back.
    EXPECT_EQ(read(), "none");
}

// ReadProfileStringAsWritten returns the value untouched, in the file's own encoding, and names
// that encoding. A missing key yields the default, tagged as code page.
TEST_F(PosixFileServiceTest, ReadsAsWrittenWithTheFilesEncoding) {
    struct Case {
        const char* name;
        std::string contents;
        std::string caption;
        TextEncoding encoding;
    } cases[] = {
        {"UTF-8", "[B\xc3\xa4r]\nCaption=\xc5\x82 \xf0\x9f\x98\x80\n", "\xc5\x82 \xf0\x9f\x98\x80",
         TextEncoding::Utf8},
        {"UTF-8 with a byte order mark", "\xef\xbb\xbf[B\xc3\xa4r]\r\nCaption=\xc3\xa9\r\n", "\xc3\xa9",
         TextEncoding::Utf8},
        {"1252", "[B\xe4r]\nCaption=caf\xe9 \x80\n", "caf\xe9 \x80", TextEncoding::CodePage},
        {"missing key", "[B\xe4r]\n", "default", TextEncoding::CodePage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / "enc.ini";
        WriteFile(path, c.contents);
        const EncodedText value = files.ReadProfileStringAsWritten("B\xe4r", "Caption", "default", path);
        EXPECT_EQ(value.text, c.caption);
        EXPECT_EQ(value.encoding, c.encoding);
    }
    // A missing file also yields the default.
    const EncodedText missing = files.ReadProfileStringAsWritten("S", "k", "d", folder / "missing.ini");
    EXPECT_EQ(missing.text, "d");
}

// A UTF-16 file's bytes: its byte order mark, then each unit in that byte order.
std::string Utf16File(const std::u16string& text, bool bigEndian) {
    // The byte order mark is put before the text, so the file's first unit tells a reader its byte
    // order.
    std::string bytes;
    for (char16_t unit : u"\ufeff" + text) {
        // Each 16-bit unit is split into its high and low byte, written high first for big-endian
        // and low first otherwise.
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xff);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// In both byte orders, ReadProfileString converts to 1252 with "?" for what it lacks, while the
// read as written returns UTF-8 that keeps every character.
TEST_F(PosixFileServiceTest, ReadsAndWritesUtf16FilesInTheirByteOrder) {
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        const std::string path = folder / "utf16.ini";
        WriteFile(path,
                  Utf16File(u"[B\u00e4r]\r\nCaption=caf\u00e9 \u20ac \u0142 \U0001F600\r\n", bigEndian));
        EXPECT_EQ(files.ReadProfileString("B\xe4r", "Caption", "", path), "caf\xe9 \x80 ? ?");
        const EncodedText written = files.ReadProfileStringAsWritten("B\xe4r", "Caption", "", path);
        EXPECT_EQ(written.text, "caf\xc3\xa9 \xe2\x82\xac \xc5\x82 \xf0\x9f\x98\x80");
        EXPECT_EQ(written.encoding, TextEncoding::Utf8);
        // Values given in 1252 are written as UTF-16 in the file's byte order: the existing
        // Caption is replaced in place and the new Hint is added after it.
        EXPECT_TRUE(files.WriteProfileStrings("B\xe4r", {{"Hint", "\xe9"}, {"Caption", "x"}}, path));
        EXPECT_EQ(ReadFile(path), Utf16File(u"[B\u00e4r]\r\nCaption=x\r\nHint=\u00e9\r\n", bigEndian));
    }
}

// What lies outside the values written stays byte for byte: an unpaired
// surrogate in a comment or a value, and an odd last byte, which stays last.
TEST_F(PosixFileServiceTest, AUtf16WriteChangesNoOtherByte) {
    // One byte after the last whole unit makes the file's length odd; it must still be the last
    // byte after the write.
    const std::string oddByte = "A";
    struct Case {
        const char* name;
        std::u16string before;
        std::u16string after;
    } cases[] = {
        {"values replaced", u"; \xd800 unpaired\r\n[TKeystripMainForm]\r\nNormPos=0,0,1,1\r\nVisible=1\r\n",
         u"; \xd800 unpaired\r\n[TKeystripMainForm]\r\nNormPos=5,6,7,8\r\nVisible=0\r\n"},
        {"section added", u"[Button1]\r\nCaption=\xdc00 \xd83d\r\n",
         u"[Button1]\r\nCaption=\xdc00 \xd83d\r\n[TKeystripMainForm]\r\nNormPos=5,6,7,8\r\nVisible=0\r\n"},
    };
    for (const bool bigEndian : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (bigEndian ? ", big-endian" : ", little-endian"));
            const std::string path = folder / "utf16.ini";
            WriteFile(path, Utf16File(c.before, bigEndian) + oddByte);
            // Both keys are written in one call. In the second case the section is missing, so it
            // is appended after the existing lines, unpaired surrogates and all.
            EXPECT_TRUE(files.WriteProfileStrings("TKeystripMainForm",
                                                  {{"NormPos", "5,6,7,8"}, {"Visible", "0"}}, path));
            EXPECT_EQ(ReadFile(path), Utf16File(c.after, bigEndian) + oddByte);
        }
    }
}

// A UTF-8 file keeps its byte order mark and gets the value in UTF-8. A 1252 file gets it as 1252
// bytes. A new file is written as UTF-8 with no byte order mark.
TEST_F(PosixFileServiceTest, WritesKeepTheFilesEncoding) {
    struct Case {
        const char* name;
        std::string contents;
        std::string expected;
    } cases[] = {
        {"UTF-8", "\xef\xbb\xbf[B\xc3\xa4r]\nHint=\xe2\x82\xac\n",
         "\xef\xbb\xbf[B\xc3\xa4r]\nHint=\xe2\x82\xac\nCaption=caf\xc3\xa9 \xe2\x82\xac\n"},
        {"1252", "[B\xe4r]\nHint=\x80\n", "[B\xe4r]\nHint=\x80\nCaption=caf\xe9 \x80\n"},
        {"new", "", "[B\xc3\xa4r]\nCaption=caf\xc3\xa9 \xe2\x82\xac\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / (std::string(c.name) + ".ini");
        // The "new" case writes no file, so the service must create it.
        if (!c.contents.empty()) WriteFile(path, c.contents);
        EXPECT_TRUE(files.WriteProfileStrings("B\xe4r", {{"Caption", "caf\xe9 \x80"}}, path));
        EXPECT_EQ(ReadFile(path), c.expected);
        // Reading back converts to 1252 in every case, so the value read equals the one given.
        EXPECT_EQ(files.ReadProfileString("B\xe4r", "Caption", "", path), "caf\xe9 \x80");
    }
}

// A file is read whole whatever its size, as the private-profile functions of
// Windows read it: here a comment of 17 MiB lies before the first button.
TEST_F(PosixFileServiceTest, AFileOfAnySizeIsReadAndWritten) {
    const std::string path = folder / "huge.ini";
    // The button section lies after the 17 MiB comment, so it is found only when the whole file is
    // read.
    WriteFile(path, "[Keystrip]\nTitle=Huge\n;" + std::string(17 * 1024 * 1024, 'x') +
                        "\n[Button1]\nInsertText=typed\n");
    EXPECT_EQ(files.ReadProfileString("Keystrip", "Title", "def", path), "Huge");
    EXPECT_EQ(files.ReadProfileString("Button1", "InsertText", "def", path), "typed");
    EXPECT_TRUE(files.WriteProfileStrings("TKeystripMainForm", {{"NormPos", "1,2,3,4"}}, path));
    EXPECT_EQ(files.ReadProfileString("TKeystripMainForm", "NormPos", "def", path), "1,2,3,4");
    // After the write, the section past the comment must still be intact.
    EXPECT_EQ(files.ReadProfileString("Button1", "InsertText", "def", path), "typed");
}

TEST_F(PosixFileServiceTest, ReadsWholeValuesAndGiveTheDefaultForWhatCannotBeRead) {
    const std::string path = folder / "bar.ini";
    // A 2000-character value, returned whole by the read just below.
    const std::string longValue = std::string(1000, 'a') + std::string(1000, 'b');
    WriteFile(path, "[Keystrip]\nInsertText=" + longValue + "\n");
    // The core cuts values to their limit.
    EXPECT_EQ(files.ReadProfileString("Keystrip", "InsertText", "", path), longValue);
    // A default of the same length also comes back whole.
    EXPECT_EQ(files.ReadProfileString("Keystrip", "Missing", longValue, path), longValue);
    EXPECT_EQ(files.ReadProfileString("Keystrip", "Title", "def", folder / "missing.ini"), "def");
    // A folder in place of a file gives the default.
    EXPECT_EQ(files.ReadProfileString("Keystrip", "Title", "def", folder.Path()), "def");
    // A FIFO would block a reader that waits for a writer.
    const std::string fifo = folder / "fifo.ini";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // The FIFO has no writer; the read returns the default instead of waiting, and a write to it
    // fails.
    EXPECT_EQ(files.ReadProfileString("Keystrip", "Title", "def", fifo), "def");
    EXPECT_FALSE(files.WriteProfileStrings("Keystrip", {{"Title", "x"}}, fifo));
}

// FileExists follows links. A link to a file counts, a link to a folder or to nothing does not,
// and an empty path is false.
TEST_F(PosixFileServiceTest, FileExistsForFilesButNotFolders) {
    ASSERT_EQ(::mkdir((folder / "bar.ini").c_str(), 0755), 0);
    WriteFile(folder / "file.ini", "");
    ASSERT_EQ(::symlink("file.ini", (folder / "link.ini").c_str()), 0);
    ASSERT_EQ(::symlink("bar.ini", (folder / "dirlink.ini").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (folder / "dangling.ini").c_str()), 0);
    EXPECT_TRUE(files.FileExists(folder / "file.ini"));
    EXPECT_TRUE(files.FileExists(folder / "link.ini"));
    EXPECT_FALSE(files.FileExists(folder / "bar.ini"));
    EXPECT_FALSE(files.FileExists(folder / "dirlink.ini"));
    EXPECT_FALSE(files.FileExists(folder / "dangling.ini"));
    EXPECT_FALSE(files.FileExists(folder / "missing.ini"));
    EXPECT_FALSE(files.FileExists(""));
}

// The test binary is named platform_tests, so ProgramPath must be an absolute path ending in that
// name and naming an existing file.
TEST_F(PosixFileServiceTest, KnowsTheProgramAndItsStyle) {
    EXPECT_EQ(files.Style(), PathStyle::Posix);
    const std::string program = files.ProgramPath();
    EXPECT_TRUE(program.starts_with("/")) << program;
    EXPECT_TRUE(program.ends_with("/platform_tests")) << program;
    EXPECT_TRUE(files.FileExists(program));
}

// Sets or unsets an environment variable for one test.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        // The old value is copied before setenv or unsetenv runs, because those calls may
        // invalidate the pointer that getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnvironment() {
        // The variable ends as it was before: restored when it had a value, unset when it had
        // none.
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object, as the string literals used
    // here do.
    const char* name_;
    std::optional<std::string> old_;
};

// An absolute XDG_CONFIG_HOME is used with a trailing slash dropped: "/xdg/config/" gives
// "/xdg/config/keystrip". When it is unset, empty or relative, HOME's .config is used, again
// without a doubled slash.
TEST_F(PosixFileServiceTest, FindsTheUsersConfigurationFolder) {
    struct Case {
        const char* xdgConfigHome;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/xdg/config", "/home/u", "/xdg/config/keystrip"},
        {"/xdg/config/", "/home/u", "/xdg/config/keystrip"},
        {nullptr, "/home/u", "/home/u/.config/keystrip"},
        {"", "/home/u/", "/home/u/.config/keystrip"},
        {"relative/config", "/home/u", "/home/u/.config/keystrip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdgConfigHome ? c.xdgConfigHome : "unset");
        // Both guards are made inside the loop body, so each case puts the environment back before
        // the next one begins.
        ScopedEnvironment xdg("XDG_CONFIG_HOME", c.xdgConfigHome);
        ScopedEnvironment home("HOME", c.home);
        EXPECT_EQ(files.SystemConfigDirectory(), c.expected);
    }
}

// With HOME empty and XDG_CONFIG_HOME unset, the home comes from the account's password entry. Its
// value is not known here, so only the shape of the result is checked.
TEST_F(PosixFileServiceTest, FallsBackToThePasswordEntryWithoutHome) {
    ScopedEnvironment xdg("XDG_CONFIG_HOME", nullptr);
    ScopedEnvironment home("HOME", "");
    const std::string directory = files.SystemConfigDirectory();
    EXPECT_TRUE(directory.starts_with("/")) << directory;
    EXPECT_TRUE(directory.ends_with("/.config/keystrip")) << directory;
}

}  // namespace
}  // namespace keystrip::posix
