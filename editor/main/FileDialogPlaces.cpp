/*
 * Works out the starting folder and the suggested name for file dialogs. Both functions go by
 * hasFile, not by whether fileName is empty.
 */
#include "editor/main/FileDialogPlaces.h"

#include "editor/main/TestFile.h"

#include <filesystem>
#include <string_view>

namespace zelmora::editor {

std::string DialogFolder(const std::string& fileName, bool hasFile)
{
    if (!hasFile)
        return {};
    return std::filesystem::u8path(fileName).parent_path().string();
}

std::string OfferedTestFile(const std::string& fileName, bool hasFile, const std::string& testName)
{
    if (hasFile)
        return fileName;
    static constexpr std::string_view kRefused = "/\\:*?\"<>|";
    // Bytes are compared unsigned so that UTF-8 letters are not taken for control characters.
    // "Тест 1/2?" becomes "Тест 1_2_".
    std::string name;
    for (const char c : testName)
        name += static_cast<unsigned char>(c) < 0x20 || kRefused.find(c) != std::string_view::npos ? '_' : c;
    // Spaces and dots at either end make names that some systems drop or hide.
    const auto kept = name.find_first_not_of(" .");
    // " .a. " becomes "a"; a name of only spaces and dots becomes empty.
    name = kept == std::string::npos ? std::string() : name.substr(kept, name.find_last_not_of(" .") - kept + 1);
    if (name.empty())
        name = TTestFile::kUntitled;
    return name + ".xtf";
}

}  // namespace zelmora::editor
