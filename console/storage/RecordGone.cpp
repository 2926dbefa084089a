/*
 * Turns a record kind into the user's message for a record that has disappeared, adding the same
 * closing words for every kind.
 */
#include "console/storage/RecordGone.h"

namespace zelmora::console {

namespace {

std::string GoneText(TRecordKind kind)
{
    // Assigned tests are keyed by their user or group, so their loss is reported as the owner's.
    // Documents and the registration form have no phrase of their own and take the general one.
    switch (kind) {
    case TRecordKind::User:
    case TRecordKind::UserTests: return "Этот пользователь удален из базы данных";
    case TRecordKind::Group:
    case TRecordKind::GroupTests: return "Эта группа удалена из базы данных";
    case TRecordKind::Test: return "Этот тест удален из базы данных";
    case TRecordKind::Result: return "Этот результат удален из базы данных";
    case TRecordKind::MarkProfile: return "Файл этого профиля оценок удален";
    case TRecordKind::ViewProfile: return "Файл этого профиля отображения удален";
    case TRecordKind::Documents:
    case TRecordKind::RegistrationForm: break;
    }
    return "Эта запись удалена";
}

}  // namespace

ERecordGone::ERecordGone(TRecordKind kind)
    : Error(GoneText(kind) + ", возможно, в другой консоли.\r\nСписок будет обновлен.")
{
}

}  // namespace zelmora::console
