// Watching one file on Linux through inotify on its folder: a watch on the file
// itself would end with the file, and would miss a replacement by rename (an
// editor's save, the bar's own rewrite), a removal and a new file of that name.
#pragma once

#include <string>
#include <vector>

namespace keystrip::posix {

class FolderWatch {
public:
    FolderWatch() = default;
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;
    ~FolderWatch() { Stop(); }

    // Watches the folder of path for the file's name; when path is a symbolic
    // link, also the folder of the file it names, for that name. Replaces an
    // earlier watch. False, with nothing watched, when the folder cannot be watched.
    bool Start(const std::string& path);
    void Stop();
    // The descriptor that becomes readable when something arrives; -1 when nothing is watched.
    int Descriptor() const { return fd_; }
    // Reads everything that has arrived, without waiting. True when some of it
    // may concern the file: an event of its name, a watched folder moved or gone,
    // or events the system had to drop.
    bool TakeEvents();

private:
    struct Watched {
        int descriptor;
        std::string name;
    };
    int fd_ = -1;
    std::vector<Watched> watched_;
};

}  // namespace keystrip::posix
