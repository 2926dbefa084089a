#pragma once

#include "tests/support/TestSupport.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zelmora {

class TTestDoc;

namespace testing {

// A temporary program folder laid out like the installed one: ZELMORA_HOME points at its
// "Programs" folder and the test file schemas lie in "../Shared/XTFShemes" beside it.
class ScopedTestSchemas {
public:
    // Copies the schemas from data/ unless `copySchemas` is false (the folder is then empty).
    explicit ScopedTestSchemas(bool copySchemas = true);
    ScopedTestSchemas(const ScopedTestSchemas&) = delete;
    ScopedTestSchemas& operator=(const ScopedTestSchemas&) = delete;
    ~ScopedTestSchemas();

    std::filesystem::path SchemaFolder() const;
    // A file in the program folder, for tests that write test files.
    std::filesystem::path ProgramFile(std::string_view name) const;

private:
    TempFolder root_;
    std::optional<std::string> previous_;
};

// A test file around `body`: the declaration and the current document type, then the body.
std::string TestFileText(std::string_view body);

// Everything a test file keeps of a document, one line per fact, so that two documents compare
// as text and a difference shows where it is.
std::string DumpTestDoc(const TTestDoc& doc);

}  // namespace testing
}  // namespace zelmora
