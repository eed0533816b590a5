// Reading a file whole, and rewriting it so that readers only ever see the old
// or the new content.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace keystrip::posix {

// What tells one state of a file from another without reading it: the file it
// is (device and inode), its size and its modification time.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    bool operator==(const FileIdentity& other) const;
};

// The identity of the regular file at path (through symbolic links); nullopt
// when there is none.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// The content of a regular file (through symbolic links), whatever its size;
// nullopt when it is missing, unreadable, not a regular file or larger than the
// memory the process can have. Never blocks on a FIFO or device.
// identity, when given, receives the file's identity as it was before the
// reading began, so a change made during the read never goes unnoticed.
std::optional<std::string> ReadFileContents(const std::string& path, FileIdentity* identity = nullptr);

// Replaces the file's content with edit(current content), "" for a missing
// file, which the rewrite creates. The new content goes to a temporary file in
// the same folder (never readable by more users than the file), is flushed to
// the disk and renamed over the original, whose permissions, owner and extended
// attributes (access control lists among them) it is given; a symbolic link is
// followed and stays a link. A file with several names (hard links) is written
// in place instead, so it stays one file, and so is a file that cannot be
// replaced: one in a folder the user may not write, or one whose attributes a
// new file cannot be given. When another program changes the file between the
// read and the replacement, edit is applied again to the new content, so that
// change is kept. Temporary files that a killed process left beside the file
// are removed. Returns false, with the file untouched, when the file is not a
// regular file, may not be read or written by this user or carries no write
// permission for anyone (the rename must not override a read-only file),
// belongs to another user whom the new file cannot be given to, or when any step
// fails (a full disk, a missing file in a read-only folder).
bool RewriteFile(const std::string& path, const std::function<std::string(std::string_view)>& edit);

// Creates the temporary file of a rewrite of path, beside it, with at most the
// permissions mode gives (the umask may take more away); first removes the
// temporary files of path that processes no longer running left behind. The
// open descriptor, or -1 on failure.
int CreateTemporaryBeside(const std::string& path, mode_t mode, std::string& tempPath);

}  // namespace keystrip::posix
