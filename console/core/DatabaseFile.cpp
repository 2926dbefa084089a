/*
 * Turns a failed attempt to open the database file into a Russian explanation with advice on what
 * to do. OpenFailureText goes through the possible causes in a fixed order, using the state of the
 * file and words found in the error detail. The helpers supply the longer texts for a missing file
 * and for insufficient rights. Nothing is changed on disk.
 */
#include "console/core/DatabaseFile.h"

#include "database/DatabaseCreator.h"
#include "platform/Errors.h"

#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelmora::console {

namespace {

// True if at least one of the words occurs anywhere in the text; letter case counts.
bool Holds(const std::string& text, std::initializer_list<const char*> words)
{
    for (const char* word : words)
        if (text.find(word) != std::string::npos)
            return true;
    return false;
}

std::string Quoted(const std::filesystem::path& file) { return "\"" + file.string() + "\""; }

// What the server does at its start when the file is missing: it makes a new, empty database only
// where none has been before; where one has been, it refuses and waits for the file to come back.
std::string MissingText(const std::filesystem::path& file)
{
    if (const auto marker = TDatabaseCreator::FindMarker(file))
        return "Файл не найден. В этой папке база данных уже была (об этом говорит файл \"" + marker->string() +
               "\"), поэтому сервер тестирования не создаст новую: восстановите файл базы данных из резервной копии "
               "или, чтобы начать с пустой базы, удалите файл \"" + marker->string() + "\" и запустите сервер.";
    return "Файл не найден: сервер тестирования создает новую, пустую базу данных при первом запуске. Запустите "
           "сервер или проверьте папку программы.";
}

// Who may use the file: its group, which the administrator joins to work with the server's data.
std::string RightsText(const std::filesystem::path& file)
{
    std::string text = "Недостаточно прав для чтения или записи файла или его папки.";
    struct stat status {};
    // If the file cannot be examined, its folder stands in for it. When both fail there is no
    // group to name, and the general sentence is returned.
    if (::stat(file.c_str(), &status) != 0 && ::stat(file.parent_path().c_str(), &status) != 0)
        return text;
    const group* owner = ::getgrgid(status.st_gid);
    // A nameless group or group 0 is not one to join, so the advice is then to run as the owner or
    // as root.
    if (!owner || status.st_gid == 0)
        return text + "\r\nЗапустите консоль от имени владельца файла или администратора (root).";
    const passwd* self = ::getpwuid(::geteuid());
    const std::string group = owner->gr_name;
    return text + "\r\nФайлы сервера доступны группе \"" + group +
           "\": добавьте свою учетную запись в эту группу (sudo usermod -aG " + group + " " +
           (self ? self->pw_name : "<пользователь>") + "), затем выйдите из системы и войдите снова.";
}

}  // namespace

// The order of the tests decides the answer. A missing file comes first, because the rights check
// further down would fail for it as well. Only the last, general answer includes the raw detail.
std::string OpenFailureText(const std::filesystem::path& file, const std::string& detail)
{
    const std::string head = "Не удается открыть базу данных " + Quoted(file) + ".\r\n";
    struct stat status {};
    // errno is looked at only after stat has failed, when it is meaningful. Other failures, such
    // as a folder that may not be searched, go on to the tests below.
    if (::stat(file.c_str(), &status) != 0 && (errno == ENOENT || errno == ENOTDIR))
        return head + MissingText(file);
    if (Holds(detail, {"locked", "busy"}))
        return head + "База данных занята другой программой. Повторите попытку позже.";
    if (Holds(detail, {"not a database", "malformed", "encrypted", "no such table"}))
        return head + "Файл не является базой данных программы или поврежден.";
    // Either sign is enough: access finds missing rights whatever the detail says, and the words
    // cover failures that the file's own permissions do not show, such as those of its folder.
    if (::access(file.c_str(), R_OK | W_OK) != 0 ||
        Holds(detail, {"Permission denied", "not permitted", "readonly", "unable to open", "cannot restrict"}))
        return head + RightsText(file);
    return head + "Возможно, недостаточно прав для выполнения данной операции\r\n" + detail;
}

}  // namespace zelmora::console
