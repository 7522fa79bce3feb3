#pragma once

#include <filesystem>
#include <string_view>

namespace vortello {

// A new, empty folder under the system's temporary folder, removed with everything in it when this
// goes. For runs that must not touch a player's data.
class TemporaryFolder {
public:
    explicit TemporaryFolder(std::string_view prefix);
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder();

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace vortello
