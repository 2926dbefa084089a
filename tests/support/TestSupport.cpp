/*
 * Gives tests controlled surroundings: temporary folders, environment variables, a fixed clock,
 * seeded random draws and fixture files. The scoped types change state of the whole process when
 * built and undo it when destroyed, so objects that set the same variable must end in reverse
 * order.
 */
#include "tests/support/TestSupport.h"

#include "platform/FileNames.h"
#include "platform/Random.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace zelmora::testing {

namespace fs = std::filesystem;

TempFolder::TempFolder()
{
    std::string pattern = (fs::temp_directory_path() / "zelmora-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X's, so pattern afterwards holds the real path.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

TempFolder::~TempFolder()
{
    // The error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

fs::path TempFolder::Write(std::string_view relative, std::string_view content) const
{
    // An absolute argument would replace path_ altogether, so pass relative paths only.
    const fs::path file = path_ / fs::path(relative);
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
    return file;
}

ScopedProgramFolder::ScopedProgramFolder()
{
    // Copied before setenv replaces it; no value means the variable was unset, which differs from
    // empty.
    if (const char* home = std::getenv("ZELMORA_HOME"))
        previous_ = home;
    ::setenv("ZELMORA_HOME", folder_.Path().c_str(), 1);
}

// This body runs before folder_ is destroyed, so the variable stops naming the folder before it is
// removed.
ScopedProgramFolder::~ScopedProgramFolder()
{
    if (previous_)
        ::setenv("ZELMORA_HOME", previous_->c_str(), 1);
    else
        ::unsetenv("ZELMORA_HOME");
}

// Only the pointer is kept, so the name must outlive the object, as a literal does.
ScopedVariable::ScopedVariable(const char* name, const std::string& value) : name_(name)
{
    if (const char* old = std::getenv(name))
        previous_ = old;
    ::setenv(name, value.c_str(), 1);
}

ScopedVariable::~ScopedVariable()
{
    if (previous_)
        ::setenv(name_, previous_->c_str(), 1);
    else
        ::unsetenv(name_);
}

ScopedFixedClock::ScopedFixedClock(const LocalDateTime& at) { Clock::Instance().Fix(FromLocal(at)); }

ScopedFixedClock::~ScopedFixedClock() { Clock::Instance().Release(); }

void SeedRandom(std::uint64_t seed) { Random::Instance().Seed(seed); }

fs::path FixturePath(std::string_view relative) { return fs::path(ZELMORA_FIXTURES_DIR) / fs::path(relative); }

std::string ReadFixture(std::string_view relative) { return ReadFileBytes(FixturePath(relative)); }

void RemoveFilesStartingWith(const fs::path& folder, std::string_view prefix)
{
    for (const auto& entry : fs::directory_iterator(folder)) {
        // Folders stay even when their name matches, and so do links to folders; an empty prefix
        // matches every file.
        if (!entry.is_directory() && entry.path().filename().string().starts_with(prefix))
            fs::remove(entry.path());
    }
}

}  // namespace zelmora::testing
