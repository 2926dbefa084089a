#pragma once

#include "model/tests/TestFileSupport.h"
#include "platform/Database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace zelmora::console::testing {

// A program folder with the test schemas and the server's database, for the console's storage.
class StorageTest : public ::testing::Test {
protected:
    StorageTest();

    std::filesystem::path Program(std::string_view relative) const { return schemas_.ProgramFile(relative); }
    // Runs a statement on the database, e.g. to add the rows that name a folder or a profile.
    void Exec(const std::string& sql) { database_.Session() << sql; }

    zelmora::testing::ScopedTestSchemas schemas_;
    db::Database database_;
};

// Saves a test of `questions` questions with the model and packs it with the editor's archive code.
void WriteTestArchive(const std::filesystem::path& archive, std::string_view name, std::string_view author,
                      int questions = 1);

}  // namespace zelmora::console::testing
