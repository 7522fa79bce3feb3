#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vortello {

// Claims a data folder for this process alone, so two games never write the same settings and cloud
// files. The claim is an exclusive lock on "vortello.lock" inside the folder, taken without waiting and
// held until the object is destroyed; the system drops it when the process ends, crashed or not.
class DataFolderLock {
public:
    // Creates the folder when it is missing.
    explicit DataFolderLock(std::filesystem::path folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    bool Held() const { return fd_ >= 0; }
    // Why the folder is not ours, as a sentence for the player and the log; nullopt while held.
    const std::optional<std::string>& Problem() const { return problem_; }

    static constexpr const char* kFileName = "vortello.lock";

private:
    void Acquire(const std::filesystem::path& folder);

    int fd_ = -1;
    std::optional<std::string> problem_;
};

}  // namespace vortello
