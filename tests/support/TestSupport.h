#pragma once

#include "platform/Clock.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace zelmora::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const std::filesystem::path& Path() const { return path_; }
    // Writes a file below the folder (making its folders) and returns its path.
    std::filesystem::path Write(std::string_view relative, std::string_view content) const;

private:
    std::filesystem::path path_;
};

// Points ZELMORA_HOME at a fresh temporary program folder for the life of the object.
class ScopedProgramFolder {
public:
    ScopedProgramFolder();
    ScopedProgramFolder(const ScopedProgramFolder&) = delete;
    ScopedProgramFolder& operator=(const ScopedProgramFolder&) = delete;
    ~ScopedProgramFolder();

    const std::filesystem::path& Path() const { return folder_.Path(); }
    const TempFolder& Folder() const { return folder_; }

private:
    TempFolder folder_;
    std::optional<std::string> previous_;
};

// Sets an environment variable for the life of the object, then puts back what was there.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value);
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;
    ~ScopedVariable();

private:
    const char* name_;
    std::optional<std::string> previous_;
};

// Fixes the programs' clock at a local date and time; releases it on destruction.
class ScopedFixedClock {
public:
    explicit ScopedFixedClock(const LocalDateTime& at);
    ScopedFixedClock(const ScopedFixedClock&) = delete;
    ScopedFixedClock& operator=(const ScopedFixedClock&) = delete;
    ~ScopedFixedClock();
};

// Seeds the programs' random engine so that draws repeat exactly.
void SeedRandom(std::uint64_t seed);

// Waits for a condition that another thread makes true; false when it is still false after
// `within`.
template <class Condition>
bool Eventually(Condition condition, std::chrono::milliseconds within = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Removes every file of `folder` whose name begins with `prefix`, as "rm folder/prefix*" does.
void RemoveFilesStartingWith(const std::filesystem::path& folder, std::string_view prefix);

// A file of tests/fixtures, read whole.
std::string ReadFixture(std::string_view relative);
std::filesystem::path FixturePath(std::string_view relative);

}  // namespace zelmora::testing
