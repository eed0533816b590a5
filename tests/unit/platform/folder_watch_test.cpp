// Watching the configuration file through its folder, with real files: every
// way an editor or a user changes the file is seen, other files are not.
#include "platform/posix/folder_watch.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "../support/temp_folder.h"

namespace keystrip::posix {
namespace {

using test_support::TempFolder;
using test_support::WriteFile;

// Runs one change against the started watch and reports what its descriptor showed. The watch
// lives in the fixture, so each test starts it on its own path.
class FolderWatchTest : public ::testing::Test {
protected:
    // What arrived within a second of the change: "file" when it concerns the
    // file, "other" when it does not, "nothing" when nothing did.
    std::string Seen(const std::function<void()>& change) {
        // Drains whatever earlier changes left pending, so the answer concerns only this change.
        watch.TakeEvents();
        change();
        pollfd fd{watch.Descriptor(), POLLIN, 0};
        // No readable descriptor within one second counts as nothing seen.
        if (::poll(&fd, 1, 1000) <= 0) return "nothing";
        // TakeEvents is true when a pending event concerns the watched file; events for other
        // names in the folder leave it false.
        return watch.TakeEvents() ? "file" : "other";
    }

    TempFolder folder;
    std::string file = folder / "bar.ini";
    FolderWatch watch;
};

// The cases run in order on the same file and build on one another: it is removed before it is
// made again, and it is made unreadable last.
TEST_F(FolderWatchTest, EveryWayTheFileChangesIsSeenAndOtherFilesAreNot) {
    WriteFile(file, "[Button1]\nInsertText=a\n");
    ASSERT_TRUE(watch.Start(file));
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* seen;
    } cases[] = {
        {"written in place", [&] { WriteFile(file, "[Button1]\nInsertText=b\n"); }, "file"},
        {"replaced by a rename",
         [&] {
             // The new content goes to another name in the same folder first, so the rename
             // replaces the file in one step.
             WriteFile(folder / ".bar.ini.new", "x");
             std::rename((folder / ".bar.ini.new").c_str(), file.c_str());
         },
         "file"},
        {"removed", [&] { std::remove(file.c_str()); }, "file"},
        {"made again", [&] { WriteFile(file, "y"); }, "file"},
        {"made unreadable", [&] { ::chmod(file.c_str(), 0); }, "file"},
        {"another file of the folder", [&] { WriteFile(folder / "other.ini", "z"); }, "other"},
        {"a file whose name begins with the file's", [&] { WriteFile(folder / "bar.ini~", "z"); }, "other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Seen(c.change), c.seen);
    }
}

// The link's target lies in another folder, so the watch must follow the link there rather than
// watch the link's own folder.
TEST_F(FolderWatchTest, ARelativePathAndALinkedFileAreWatchedWhereTheyLie) {
    TempFolder elsewhere;
    const std::string target = elsewhere / "real.ini";
    WriteFile(target, "a");
    ASSERT_EQ(::symlink(target.c_str(), file.c_str()), 0);
    ASSERT_TRUE(watch.Start(file));
    EXPECT_EQ(Seen([&] { WriteFile(target, "b"); }), "file") << "the file the link names";
    EXPECT_EQ(Seen([&] { WriteFile(elsewhere / "other.ini", "c"); }), "other");

    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(::chdir(folder.Path().c_str()), 0);
    FolderWatch relative;
    // The relative path is resolved while the working folder is the temporary one.
    const bool started = relative.Start("./plain.ini");
    WriteFile(folder / "plain.ini", "d");
    // The working folder is restored before any assertion, so a failing assertion cannot return
    // early and leave later tests in the wrong folder.
    ASSERT_EQ(::chdir(cwd), 0);
    ASSERT_TRUE(started);
    pollfd fd{relative.Descriptor(), POLLIN, 0};
    EXPECT_EQ(::poll(&fd, 1, 1000), 1);
    EXPECT_TRUE(relative.TakeEvents());
}

// On failure Start leaves no descriptor, -1, and TakeEvents reports nothing.
TEST_F(FolderWatchTest, AFolderThatCannotBeWatchedIsSaid) {
    EXPECT_FALSE(watch.Start(folder / "no-such-folder/bar.ini"));
    EXPECT_EQ(watch.Descriptor(), -1);
    EXPECT_FALSE(watch.TakeEvents());
}

}  // namespace
}  // namespace keystrip::posix
