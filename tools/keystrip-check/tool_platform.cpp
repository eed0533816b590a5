/*
 * The core runs on the recording platform's services, with only the files service replaced by
 * BoundedFiles. BoundedFiles forwards every call to the host file service, but before either read
 * it checks the file's size through CheckFile and returns the caller's default when the size
 * passes kLargestFileRead. Writes are never bounded. InstallToolPlatform keeps both objects as
 * function statics, so the installed platform points at objects that live until exit, and a second
 * call installs the same objects again.
 */
#include "tool_platform.h"

#include "host_files.h"

namespace keystrip::check {
namespace {

// The system's files, but a file larger than kLargestFileRead gives every default.
class BoundedFiles final : public FileService {
public:
    explicit BoundedFiles(FileService& host) : host_(host) {}

    PathStyle Style() override { return host_.Style(); }
    std::string ProgramPath() override { return host_.ProgramPath(); }
    std::string SystemConfigDirectory() override { return host_.SystemConfigDirectory(); }
    bool FileExists(const std::string& path) override { return host_.FileExists(path); }
    std::string ReadProfileString(const std::string& section, const std::string& key,
                                  const std::string& defaultValue, const std::string& path) override {
        if (TooLarge(path)) return defaultValue;
        return host_.ReadProfileString(section, key, defaultValue, path);
    }
    EncodedText ReadProfileStringAsWritten(const std::string& section, const std::string& key,
                                           const std::string& defaultValue,
                                           const std::string& path) override {
        if (TooLarge(path)) return {defaultValue, TextEncoding::CodePage};
        return host_.ReadProfileStringAsWritten(section, key, defaultValue, path);
    }
    bool WriteProfileStrings(const std::string& section, const std::vector<ProfileValue>& values,
                             const std::string& path) override {
        return host_.WriteProfileStrings(section, values, path);
    }

private:
    // Each read checks the file afresh, opening it, so a file that grows between reads is caught.
    // A file CheckFile cannot read reports size 0 and is passed on to the host.
    static bool TooLarge(const std::string& path) { return CheckFile(path).size > kLargestFileRead; }

    FileService& host_;
};

}  // namespace

recording::RecordingPlatform& InstallToolPlatform() {
    static recording::RecordingPlatform recorded;
    static BoundedFiles files(HostFileService());
    // This is a copy of the recorded services, and only its files pointer is swapped before it is
    // installed.
    Platform platform = recorded.Services();
    platform.files = &files;
    InstallPlatform(platform);
    return recorded;
}

}  // namespace keystrip::check
