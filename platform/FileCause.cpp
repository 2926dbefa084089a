/*
 * Sorts errno values and SQLite result codes into one small set of causes and words them for the
 * user in Russian. CauseOf and CauseOfSqlite classify, CauseText and CauseAdvice supply the
 * wording, and FailureMessage joins it with the technical text. UserText decides whether a failure
 * needs that framing at all. Other stands for whatever was not classified, and the message
 * builders then fall back on the failure's own text.
 */
#include "platform/FileCause.h"

#include <cerrno>
#include <sqlite3.h>

namespace zelmora {


TFailureCause CauseOf(const std::error_code& error)
{
    // A number has a meaning only within its category: another library's code could equal ENOSPC
    // by chance.
    if (error.category() != std::generic_category() && error.category() != std::system_category())
        return TFailureCause::Other;
    switch (error.value()) {
    // A used-up quota is treated as a full disk, since freeing space helps in both cases.
    case ENOSPC:
    case EDQUOT: return TFailureCause::NoSpace;
    case EACCES:
    case EPERM: return TFailureCause::NoRights;
    case EROFS: return TFailureCause::ReadOnly;
    case EBUSY:
    case ETXTBSY: return TFailureCause::Busy;
    case ENOENT: return TFailureCause::NotFound;
    default: return TFailureCause::Other;
    }
}

TFailureCause CauseOfSqlite(int result)
{
    // Extended codes keep the primary one in their low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517
    // & 0xFF is 5, SQLITE_BUSY.
    switch (result & 0xFF) {
    case SQLITE_FULL: return TFailureCause::NoSpace;
    case SQLITE_READONLY: return TFailureCause::ReadOnly;
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN: return TFailureCause::NoRights;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return TFailureCause::Busy;
    default: return TFailureCause::Other;
    }
}

std::string CauseText(TFailureCause cause)
{
    // Without a default branch a compiler can warn when a new cause has no words; Other leaves the
    // switch for the general text.
    switch (cause) {
    case TFailureCause::NoSpace: return "нет места на диске";
    case TFailureCause::NoRights: return "недостаточно прав";
    case TFailureCause::ReadOnly: return "диск доступен только для чтения";
    case TFailureCause::Busy: return "файл занят другой программой";
    case TFailureCause::NotFound: return "файл не найден";
    case TFailureCause::NotAnArchive: return "файл не является архивом теста";
    case TFailureCause::DamagedArchive: return "архив поврежден";
    case TFailureCause::Other: break;
    }
    return "ошибка системы";
}

std::string CauseAdvice(TFailureCause cause)
{
    switch (cause) {
    case TFailureCause::NoSpace: return "Освободите место на диске и повторите операцию.";
    case TFailureCause::NoRights:
        return "Проверьте права на файл и его папку или войдите под учетной записью, которой они доступны.";
    case TFailureCause::ReadOnly: return "Выберите место, доступное для записи, или снимите защиту от записи.";
    case TFailureCause::Busy: return "Закройте программу, которая работает с файлом, и повторите операцию.";
    case TFailureCause::NotFound: return "Проверьте, что файл на месте, и повторите операцию.";
    case TFailureCause::NotAnArchive: return "Выберите файл теста (.xtf), сохраненный редактором тестов.";
    case TFailureCause::DamagedArchive: return "Сохраните тест в редакторе заново и повторите операцию.";
    case TFailureCause::Other: break;
    }
    return {};
}

std::string FileCauseText(const std::error_code& error)
{
    const TFailureCause cause = CauseOf(error);
    if (cause != TFailureCause::Other)
        return CauseText(cause);
    // These codes have no TFailureCause of their own but can still be told more exactly than a
    // system error.
    switch (error.value()) {
    case EISDIR: return "на этом месте папка, а не файл";
    // POSIX lets a folder that is not empty be reported with either code.
    case ENOTEMPTY:
    case EEXIST: return "на этом месте папка, в которой есть файлы";
    case EIO: return "ошибка чтения или записи диска";
    default: break;
    }
    return "ошибка системы (" + error.message() + ")";
}

std::string FailureMessage(const std::string& what, const std::exception& failure)
{
    const std::string detail = failure.what();
    if (const auto* caused = dynamic_cast<const ECausedError*>(&failure);
        caused && caused->Cause() != TFailureCause::Other) {
        // Three lines: what failed with its cause, the advice, then the technical detail.
        return what + ": " + CauseText(caused->Cause()) + ".\r\n" + CauseAdvice(caused->Cause()) + "\r\n" + detail;
    }
    return what + ".\r\n" + detail;
}

std::string UserText(const std::exception& failure)
{
    const auto* caused = dynamic_cast<const ECausedError*>(&failure);
    if (!caused || caused->Cause() == TFailureCause::Other)
        return failure.what();
    // The file is optional in ECausedError; the general phrase avoids a message with empty quotes.
    const std::string what = caused->File().empty() ? std::string("Операция не выполнена")
                                                    : "Не удалось выполнить операцию с файлом «" + caused->File() + "»";
    return FailureMessage(what, failure);
}

}  // namespace zelmora
