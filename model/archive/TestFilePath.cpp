/*
 * Vets a path before a test is opened: what is on disk comes first, then the extension.
 */
#include "model/archive/TestFilePath.h"

#include "platform/Errors.h"
#include "platform/Utf8Text.h"

namespace zelmora {

namespace fs = std::filesystem;

bool HasTestFileExtension(const fs::path& file)
{
    return UpperText(file.extension().string()) == ".XTF";
}

void CheckTestFileToOpen(const fs::path& file)
{
    std::error_code error;
    // With the error_code overload a failed lookup gives false rather than a filesystem_error, so
    // it too ends as "Файл не найден".
    if (!fs::is_regular_file(file, error))
        throw Error("Файл не найден");
    if (!HasTestFileExtension(file))
        throw Error("Неверный тип файла");
}

}  // namespace zelmora
