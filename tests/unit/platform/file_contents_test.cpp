// Rewriting a file: nothing another program writes meanwhile is lost, hard
// links stay one file, and temporary files neither show more than the file nor
// outlive a killed writer.
#include "platform/posix/file_contents.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "../support/temp_folder.h"

namespace keystrip::posix {
namespace {

using test_support::FolderEntries;
using test_support::kNobody;
using test_support::ModeOf;
using test_support::ReadFile;
using test_support::RunInChild;
using test_support::RunningAsAdministrator;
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

// An access control list in the form the system keeps it as an attribute:
// version 2, then tag, permissions and id of each entry, little-endian.
std::string AccessControlList(std::initializer_list<std::array<std::uint32_t, 3>> entries) {
    std::string bytes;
    auto append = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xff);
    };
    append(2, 4);
    for (const auto& [tag, permissions, id] : entries) {
        append(tag, 2);
        append(permissions, 2);
        append(id, 4);
    }
    return bytes;
}

std::string Attribute(const std::string& path, const char* name) {
    char value[256];
    const ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
    return size < 0 ? "<none>" : std::string(value, static_cast<std::size_t>(size));
}

TEST_F(RewriteFileTest, TheFileKeepsItsAccessControlListAndAttributes) {
    WriteFile(path, "[A]\nx=1\n");
    constexpr std::uint32_t kNoId = 0xffffffff;
    // The owner may read and write, user 12345 and the group may read.
    const std::string acl = AccessControlList(
        {{0x01, 6, kNoId}, {0x02, 4, 12345}, {0x04, 4, kNoId}, {0x10, 4, kNoId}, {0x20, 0, kNoId}});
    const std::string note = "kept";
    if (::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0 ||
        ::setxattr(path.c_str(), "user.keystrip.note", note.data(), note.size(), 0) != 0) {
        GTEST_SKIP() << "the file system of " << folder.Path() << " keeps no such attributes";
    }
    const mode_t mode = ModeOf(path);
    EXPECT_TRUE(RewriteFile(path, [](std::string_view) { return std::string("[A]\nx=22\n"); }));
    EXPECT_EQ(ReadFile(path), "[A]\nx=22\n");
    EXPECT_EQ(Attribute(path, "system.posix_acl_access"), acl);
    EXPECT_EQ(Attribute(path, "user.keystrip.note"), note);
    EXPECT_EQ(ModeOf(path), mode);
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"bar.ini"});
}

// The folder is the user's but may not be written: the file still may, in place.
TEST_F(RewriteFileTest, AWritableFileInAFolderThatIsNotIsWrittenInPlace) {
    WriteFile(path, "[TKeystripMainForm]\nNormPos=0,0,1,1\n; a comment\n");
    if (RunningAsAdministrator()) {
        ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
    }
    struct stat before;
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0555), 0);
    const test_support::ChildResult result = RunInChild([&] {
        const bool saved = RewriteFile(path, [](std::string_view current) {
            std::string updated(current);
            updated.replace(updated.find("0,0,1,1"), 7, "100,200,300,400");
            return updated + "[Added]\nx=1\n";
        });
        return std::string(saved ? "saved" : "not saved");
    });
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "saved");
    EXPECT_EQ(ReadFile(path), "[TKeystripMainForm]\nNormPos=100,200,300,400\n; a comment\n[Added]\nx=1\n");
    struct stat after;
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"bar.ini"});
}

}  // namespace
}  // namespace keystrip::posix
