#pragma once

#include "model/TestDoc.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace zelmora::editor::testing {

// The source tree's program folder, where the test file schemas and the print style sheet lie.
inline std::filesystem::path SourcePrograms()
{
    return std::filesystem::path(ZELMORA_SOURCE_DIR) / "data/Programs";
}
inline std::filesystem::path DemoFolder()
{
    return std::filesystem::path(ZELMORA_SOURCE_DIR) / "data/Samples/demo";
}

// Points ZELMORA_HOME at the source tree's program folder for the life of the object.
class ScopedSourceHome {
public:
    ScopedSourceHome();
    ScopedSourceHome(const ScopedSourceHome&) = delete;
    ScopedSourceHome& operator=(const ScopedSourceHome&) = delete;
    ~ScopedSourceHome();

private:
    std::optional<std::string> previous_;
};

// The sample test as the editor opens it.
void LoadDemo(TTestDoc& document);

// A test of `questions` single-choice questions and no sections, each with a picture.
std::string TestWithoutSections(int questions);

}  // namespace zelmora::editor::testing
