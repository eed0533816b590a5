#include "platform/command_line.h"

#include <gtest/gtest.h>

namespace keystrip {
namespace {

TEST(CommandLine, SplitsByTheWindowsRules) {
    using Words = std::vector<std::string>;
    struct Case {
        const char* commandLine;
        Words words;  // the program's name first
    } cases[] = {
        {"", {}},
        {"keystrip.exe", {"keystrip.exe"}},
        {"keystrip.exe bar", {"keystrip.exe", "bar"}},
        {"  keystrip.exe\t bar   more  ", {"keystrip.exe", "bar", "more"}},
        {"keystrip.exe\x01"
         "bar\x1f"
         "x",
         {"keystrip.exe", "bar", "x"}},
        {"\"C:\\Program Files\\keystrip.exe\" bar", {"C:\\Program Files\\keystrip.exe", "bar"}},
        {"keystrip \"C:\\My Bars\\bar\"", {"keystrip", "C:\\My Bars\\bar"}},
        {"keystrip C:\\My\" Bars\"\\bar", {"keystrip", "C:\\My Bars\\bar"}},
        {"keystrip \"a\tb\"c \"\"", {"keystrip", "a\tbc"}},
        {"keystrip \"\" bar", {"keystrip", "bar"}},
        {"keystrip \"unterminated run", {"keystrip", "unterminated run"}},
        {"keystrip \xe4\xff", {"keystrip", "\xe4\xff"}},
        {"\"\" notepad x", {"notepad", "x"}},  // a word of quotes alone is no program
        {" \t ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        EXPECT_EQ(SplitCommandLine(c.commandLine), c.words);
        const Words arguments = c.words.empty() ? Words{} : Words(c.words.begin() + 1, c.words.end());
        EXPECT_EQ(SplitCommandLineArguments(c.commandLine), arguments);
        // The words of a line are the arguments of the same line after a program's name.
        EXPECT_EQ(SplitCommandLineArguments(std::string("program ") + c.commandLine), c.words);
    }
}

}  // namespace
}  // namespace keystrip
