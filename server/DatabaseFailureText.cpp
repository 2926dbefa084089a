#include "server/DatabaseFailureText.h"

#include "server/DatabaseGone.h"

namespace zelmora {

std::string DatabaseFailureText(const std::exception& failure)
{
    const std::string tail = " До перезапуска сервер отвечает экзаменуемым, что база данных недоступна.\n";
    if (const auto* gone = dynamic_cast<const EDatabaseGone*>(&failure)) {
        return "Файл базы данных «" + gone->File().string() +
               "» отсутствует, хотя база в этой папке уже была (об этом говорит файл «" + gone->Marker().string() +
               "»), и сервер не создает новую. Восстановите файл из резервной копии или, чтобы начать с пустой базы, "
               "удалите файл «" + gone->Marker().string() + "» и перезапустите сервер." + tail + failure.what();
    }
    if (const auto* caused = dynamic_cast<const ECausedError*>(&failure);
        caused && caused->Cause() != TFailureCause::Other) {
        const std::string file = caused->File().empty() ? std::string() : " «" + caused->File() + "»";
        return "Не удается открыть базу данных" + file + ": " + CauseText(caused->Cause()) + ". " +
               CauseAdvice(caused->Cause()) + tail + failure.what();
    }
    return "Не удается открыть базу данных. Проверьте файл базы данных и права на него и перезапустите сервер." + tail +
           failure.what();
}

}  // namespace zelmora
