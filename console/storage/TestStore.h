#pragma once

#include "model/archive/ArchiveReader.h"
#include "platform/Database.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora::console {

// One test in the storage: its folder and what its content.xml says.
struct TStoredTest {
    std::string Folder;
    std::string Name;
    std::string Author;

    bool operator==(const TStoredTest&) const = default;
};

// The storage's readable tests by folder name, and the one a list should select (none when empty).
struct TStoredTests {
    std::vector<TStoredTest> Tests;
    std::optional<std::size_t> Selected;
};

// The test storage: one folder per imported .xtf archive, named by the Tests and Reports rows that
// use it. Imports check the test first and show a folder only once it is whole.
class TTestStore {
public:
    inline static const std::string kBrokenTest = "Файл теста содержит ошибки и не может быть загружен";
    inline static const std::string kClashCaption = "Совпадение имен";

    // Answers the clash question for the folder name the test would get instead; false cancels.
    using ClashQuestion = std::function<bool(const std::string& folder)>;
    // Told the entries done and their count, first with none done; false stops the clean-up.
    using Progress = std::function<bool(int done, int count)>;

    TTestStore(std::filesystem::path storeFolder, db::Database& database, UnpackLimits limits = {});

    const std::filesystem::path& StoreFolder() const { return storeFolder_; }

    // The text of the clash question for the folder name offered.
    static std::string ClashText(std::string_view folder);

    // Unpacks the archive into a new folder named after the file ("_1", "_2" ... when taken) and
    // returns that name; nothing when the clash question is cancelled. An archive that is not a
    // readable test raises Error kBrokenTest, with what is wrong on a second line, and leaves no
    // folder behind; a file that is no archive, a damaged archive and a storage that cannot be
    // written (no space, no rights) are said as such, naming the file, instead of kBrokenTest.
    std::optional<std::string> ImportTestFile(const std::filesystem::path& file, const ClashQuestion& ask);
    // Raises Error kBrokenTest unless the archive holds only plain files, unpacks within the limits
    // and its content.xml loads as a test.
    void CheckTestArchive(const std::filesystem::path& file) const;

    // Folders whose content.xml loads, by name; `select` when listed, else the first.
    TStoredTests StoredTests(std::string_view select) const;
    // Every entry of the storage, folders and plain files alike, by name.
    std::vector<std::string> GetStoreFolders() const;
    // Removes each entry that no Tests row (deleted ones too) and no Reports row names, with all
    // below it. An entry that cannot be removed stays; the clean-up goes on.
    void CleanTestStore(const Progress& progress = {});

private:
    class Staging;

    Staging Unpack(const std::filesystem::path& file) const;
    bool InUse(const std::string& entry);

    std::filesystem::path storeFolder_;
    db::Database& database_;
    UnpackLimits limits_;
};

}  // namespace zelmora::console
