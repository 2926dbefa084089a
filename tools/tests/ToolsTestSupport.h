#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace zelmora::testing {

// The repository's data folder, laid out as the assembled tree: Programs/, Shared/, Samples/.
inline std::filesystem::path AssembledData() { return std::filesystem::path(ZELMORA_SOURCE_DIR) / "data"; }

// Points ZELMORA_HOME at a program folder for the life of the object.
class ScopedHome {
public:
    explicit ScopedHome(const std::filesystem::path& programFolder)
    {
        if (const char* home = std::getenv("ZELMORA_HOME"))
            previous_ = home;
        ::setenv("ZELMORA_HOME", programFolder.c_str(), 1);
    }
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;
    ~ScopedHome()
    {
        if (previous_)
            ::setenv("ZELMORA_HOME", previous_->c_str(), 1);
        else
            ::unsetenv("ZELMORA_HOME");
    }

private:
    std::optional<std::string> previous_;
};

}  // namespace zelmora::testing
