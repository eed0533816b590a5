// Rewriting a file: nothing another program writes meanwhile is lost, hard
// links stay one file, and temporary files neither show more than the file nor
// outlive a killed writer.
#include "platform/posix/file_contents.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "../support/temp_folder.h"

namespace keystrip::posix {
namespace {

using test_support::FolderEntries;
using test_support::ModeOf;
using test_support::ReadFile;
using test_support::TempFolder;
using test_support::WriteFile;

// A process id that no running process has: a child that has exited and been reaped.
pid_t DeadProcessId() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

class RewriteFileTest : public ::testing::Test {
protected:
    TempFolder folder;
    const std::string path = folder / "bar.ini";
};

TEST_F(RewriteFileTest, AChangeMadeDuringTheRewriteIsKept) {
    WriteFile(path, "[Other]\nkey=old\n");
    std::vector<std::string> seen;
    EXPECT_TRUE(RewriteFile(path, [&](std::string_view current) {
        seen.emplace_back(current);
        // Another program saves the file while the first attempt is under way.
        if (seen.size() == 1) WriteFile(path, "[Other]\nkey=new, and longer\n");
        return std::string(current) + "[Mine]\nvalue=1\n";
    }));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(ReadFile(path), "[Other]\nkey=new, and longer\n[Mine]\nvalue=1\n");
}

TEST_F(RewriteFileTest, AFileWithSeveralNamesStaysOneFile) {
    const std::string other = folder / "other-name.ini";
    WriteFile(path, "[A]\nx=1\n");
    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
    EXPECT_TRUE(RewriteFile(path, [](std::string_view) { return std::string("[A]\nx=22\n"); }));
    EXPECT_EQ(ReadFile(other), "[A]\nx=22\n");
    struct stat a, b;
    ASSERT_EQ(::stat(path.c_str(), &a), 0);
    ASSERT_EQ(::stat(other.c_str(), &b), 0);
    EXPECT_EQ(a.st_ino, b.st_ino);
    EXPECT_EQ(a.st_nlink, 2u);
    // Shorter content leaves nothing of the longer one behind.
    EXPECT_TRUE(RewriteFile(other, [](std::string_view) { return std::string("[A]\n"); }));
    EXPECT_EQ(ReadFile(path), "[A]\n");
}

// A full disk, as a process sees it that may not make its files larger: the
// longer content does not fit, and the file keeps every byte under both names.
TEST_F(RewriteFileTest, AFileWithSeveralNamesThatCannotGrowStaysAsItWas) {
    const std::string other = folder / "other-name.ini";
    const std::string before =
        "[TKeystripMainForm]\nNormPos=0,0,1,1\n; a comment\n[Button61]\nInsertText=x\n";
    WriteFile(path, before);
    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(before.size()), static_cast<rlim_t>(before.size())};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
        const bool saved = RewriteFile(path, [](std::string_view current) {
            std::string updated(current);
            updated.replace(updated.find("0,0,1,1"), 7, "100,200,300,400");
            return updated;
        });
        ::_exit(saved ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the rewrite said it saved, or the limit could not be set";
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(ReadFile(other), before);
}

TEST_F(RewriteFileTest, TheTemporaryFileNeverShowsMoreThanTheFile) {
    WriteFile(path, "[A]\nsecret=1\n");
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    // Even with no umask to take permissions away, the copy is born private.
    const mode_t oldMask = ::umask(0);
    std::string temporary;
    const int fd = CreateTemporaryBeside(path, 0600, temporary);
    ::umask(oldMask);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(ModeOf(temporary), 0600u);
    EXPECT_EQ(temporary.rfind(folder / ".bar.ini.", 0), 0u);
    ::unlink(temporary.c_str());
    // A whole rewrite keeps the mode and leaves no temporary file.
    EXPECT_TRUE(RewriteFile(path, [](std::string_view current) { return std::string(current) + "x=1\n"; }));
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"bar.ini"});
}

TEST_F(RewriteFileTest, TemporaryFilesOfKilledWritersAreRemovedByTheNextSave) {
    WriteFile(path, "[A]\n");
    const std::string stale = ".bar.ini." + std::to_string(DeadProcessId()) + ".3.tmp";
    const std::string live = ".bar.ini." + std::to_string(::getppid()) + ".0.tmp";
    const std::string unrelated = ".other.ini." + std::to_string(DeadProcessId()) + ".0.tmp";
    for (const std::string& name : {stale, live, unrelated}) WriteFile(folder / name, "left over");
    EXPECT_TRUE(RewriteFile(path, [](std::string_view) { return std::string("[A]\nx=1\n"); }));
    const std::vector<std::string> entries = FolderEntries(folder.Path());
    EXPECT_EQ(std::count(entries.begin(), entries.end(), stale), 0);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), live), 1);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), unrelated), 1);
}

}  // namespace
}  // namespace keystrip::posix
