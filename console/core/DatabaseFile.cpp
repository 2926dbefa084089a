#include "console/core/DatabaseFile.h"

#include "platform/Errors.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace zelmora::console {

namespace {

bool Holds(const std::string& text, std::initializer_list<const char*> words)
{
    for (const char* word : words)
        if (text.find(word) != std::string::npos)
            return true;
    return false;
}

std::string Quoted(const std::filesystem::path& file) { return "\"" + file.string() + "\""; }

}  // namespace

std::string OpenFailureText(const std::filesystem::path& file, const std::string& detail)
{
    const std::string head = "Не удается открыть базу данных " + Quoted(file) + ".\r\n";
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0 && (errno == ENOENT || errno == ENOTDIR))
        return head + "Файл не найден: его создает сервер тестирования при первом запуске. Запустите сервер или "
                      "проверьте папку программы.";
    if (Holds(detail, {"locked", "busy"}))
        return head + "База данных занята другой программой. Повторите попытку позже.";
    if (Holds(detail, {"not a database", "malformed", "encrypted", "no such table"}))
        return head + "Файл не является базой данных программы или поврежден.";
    if (::access(file.c_str(), R_OK | W_OK) != 0 ||
        Holds(detail, {"Permission denied", "not permitted", "readonly", "unable to open", "cannot restrict"}))
        return head + "Недостаточно прав для чтения или записи файла или его папки.";
    return head + "Возможно, недостаточно прав для выполнения данной операции\r\n" + detail;
}

}  // namespace zelmora::console
