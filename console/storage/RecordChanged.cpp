/*
 * Builds the message of ERecordChanged from two snapshots of one record: a heading chosen by the
 * record's kind, then one line for each difference between them. The newer snapshot is copied into
 * the exception, so it stays available to whoever catches it.
 */
#include "console/storage/RecordChanged.h"

namespace zelmora::console {

namespace {

std::string Quoted(const std::string& name)
{
    return "«" + name + "»";
}

std::string Heading(const TRecordSnapshot& record)
{
    const std::string name = Quoted(record.Name);
    // Each kind has its whole phrase because the Russian verb form agrees with the noun in gender
    // and number.
    switch (record.Kind) {
    case TRecordKind::User: return "Пользователь " + name + " изменен";
    case TRecordKind::Group: return "Группа " + name + " изменена";
    case TRecordKind::Test: return "Тест " + name + " изменен";
    case TRecordKind::Result: return "Результат изменен";
    case TRecordKind::MarkProfile: return "Профиль оценок " + name + " изменен";
    case TRecordKind::ViewProfile: return "Профиль отображения " + name + " изменен";
    case TRecordKind::Documents: return "Список документов изменен";
    case TRecordKind::RegistrationForm: return "Параметры регистрации изменены";
    case TRecordKind::UserTests: return "Назначенные тесты пользователя " + name + " изменены";
    case TRecordKind::GroupTests: return "Назначенные тесты группы " + name + " изменены";
    }
    return "Запись изменена";
}

std::string ChangedText(const TRecordSnapshot& was, const TRecordSnapshot& now)
{
    // The heading uses the older snapshot, so a renamed record appears under the name it had when
    // the dialog opened.
    std::string text = Heading(was) + " в другой консоли, пока это окно было открыто. Ваши изменения не сохранены.";
    for (const std::string& line : TRecordSnapshot::Differences(was, now))
        text += "\r\n" + line;
    return text;
}

}  // namespace

ERecordChanged::ERecordChanged(const TRecordSnapshot& was, const TRecordSnapshot& now)
    : Error(ChangedText(was, now)), now_(now)
{
}

}  // namespace zelmora::console
