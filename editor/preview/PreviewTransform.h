#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zelmora::editor {

// Turns a page of the run (the model's test-out lines) into the preview's HTML through a style sheet,
// with every picture pointed at the folder that holds the test's files. The sheet may read nothing
// but files and write nothing. Raises Error "Cannot Parse XML" for a page that is not XML, "Не
// найдена таблица стилей" when the sheet is missing and "Cannot Apply XSL stylesheet" when it
// does not compile or apply.
std::string TransformPage(const std::vector<std::string>& page, const std::filesystem::path& styleFile,
                          const std::filesystem::path& pictureFolder);

}  // namespace zelmora::editor
