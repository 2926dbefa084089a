#pragma once

#include <filesystem>

namespace zelmora {

// True when the name ends in ".xtf" in any letter case.
bool HasTestFileExtension(const std::filesystem::path& file);

// Refuses a test file that cannot be opened before anything else is touched: "Файл не найден"
// when no such file exists, "Неверный тип файла" when its extension is not ".xtf".
void CheckTestFileToOpen(const std::filesystem::path& file);

}  // namespace zelmora
