/*
 * Composes the log text for a database that did not open, choosing by the exception's dynamic type
 * between advice for a lost file and general advice on the file and its access rights.
 */
#include "server/DatabaseFailureText.h"

#include "platform/FailureLine.h"
#include "server/DatabaseGone.h"

namespace zelmora {

std::string DatabaseFailureText(const std::filesystem::path& file, const std::exception& failure)
{
    const std::string meanwhile = "До перезапуска сервер отвечает экзаменуемым, что база данных недоступна.";
    // The cast gives null for other failures. Here the paths come from the exception, not from
    // `file`, and its technical text is appended after a line break.
    if (const auto* gone = dynamic_cast<const EDatabaseGone*>(&failure)) {
        return "Файл базы данных «" + gone->File().string() +
               "» отсутствует, хотя база в этой папке уже была (об этом говорит файл «" + gone->Marker().string() +
               "»), и сервер не создает новую. Восстановите файл из резервной копии или, чтобы начать с пустой базы, "
               "удалите файл «" + gone->Marker().string() + "» и перезапустите сервер. " + meanwhile + "\n" +
               failure.what();
    }
    return FailureLine("Не удается открыть базу данных «" + file.string() + "»", failure,
                       "Проверьте файл базы данных и права учетной записи сервера на него и на его папку, затем "
                       "перезапустите сервер. " + meanwhile);
}

}  // namespace zelmora
