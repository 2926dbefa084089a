/*
 * Turns a stored record, a user's or group's test list or a profile file into a list of captions
 * and texts, and uses such lists to notice a change made between opening and saving. ReadSnapshot
 * chooses the source by kind: database records come through the module's getters, profiles through
 * ProfileFolders. SaveUnchanged reads the same record again inside a transaction and runs the
 * caller's write only if the two snapshots show no differences. Both sides hold formatted text, so
 * what the formatting drops cannot be noticed as a change.
 */
#include "console/core/DataModule2.h"

#include "console/storage/RecordChanged.h"
#include "platform/DatabaseValues.h"

#include <chrono>

namespace zelmora::console {

namespace {

std::string YesNo(bool on)
{
    return on ? "да" : "нет";
}

// The separator depends on the text built so far, not on the position: {"a", "b"} gives "a, b",
// while an empty first part adds neither text nor comma. An empty list gives an empty string.
std::string Joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

// Captions keep the order of the list, so the getters have to return a stable order for two
// snapshots to compare equal. With nothing appointed the result is an empty string.
std::string AppointedCaptions(const TAppointsList& list)
{
    std::vector<std::string> captions;
    for (const TAppointInfo& item : list) {
        if (item.Appointed)
            captions.push_back(item.Caption);
    }
    return Joined(captions);
}

// GetUser does not fill SysPassword, so the snapshot needs this separate query. The stored text is
// returned as it is, and a missing row gives an empty string.
std::string StoredPasswordOf(db::Database& database, int userId)
{
    return database.Run([&] {
        soci::session& session = database.Session();
        soci::row row;
        session << "SELECT SYSPASSWORD FROM Users WHERE USER_ID=:parUserId", soci::use(userId, "parUserId"),
            soci::into(row);
        return session.got_data() ? db::TextAt(row, 0) : std::string();
    });
}

// Appends to the list, so it has to run after the assignment that sets the profile's own fields.
// The group name in front keeps options with equal captions in different groups apart.
void AddSettings(const TSOViewSettings& group, const std::string& groupName, std::vector<TRecordField>& fields)
{
    for (const TSOSetElement& option : group.Elements)
        fields.push_back({groupName + ", " + option.Caption, YesNo(option.Selected)});
}

}  // namespace

// The key selects database records and the file selects profiles; Documents and RegistrationForm
// use neither. RequireRecord comes before the getters because GetUser and GetTest return a default
// object for an unknown key, which would otherwise pass for a real record with empty fields.
TRecordSnapshot TDataModule2::ReadSnapshot(TRecordKind kind, int key, const std::string& file)
{
    TRecordSnapshot record;
    record.Kind = kind;
    record.Key = key;
    record.File = file;
    // A reference into the result: assigning to it in a case replaces the whole list, push_back
    // extends it.
    std::vector<TRecordField>& fields = record.Fields;
    switch (kind) {
    case TRecordKind::User: {
        RequireRecord(kind, key);
        const TUserInfo user = GetUser(key);
        record.Name = user.SysLogin;
        // Including the stored password makes a password replaced in the meantime count as a
        // change, although GetUser never reports it.
        fields = {{"Фамилия", user.LastName},
                  {"Имя", user.FirstName},
                  {"Отчество", user.Patronymic},
                  {"Логин", user.SysLogin},
                  {"Группа", user.GroupName},
                  {"Тип документа", user.DocName},
                  {"Серия", user.DocSeries},
                  {"Номер", user.DocNumber},
                  {"Дата выдачи", user.DocDate},
                  {"Кем выдан", user.DocOrg},
                  {"Рабочий телефон", user.PhoneWork},
                  {"Домашний телефон", user.PhoneHome},
                  {"Мобильный телефон", user.PhoneMob},
                  {"Адрес", user.Addres},
                  {"email", user.Mail},
                  {"Дополнительные сведения", user.Notes},
                  {"Пароль", StoredPasswordOf(Connection(), key), true}};
        break;
    }
    case TRecordKind::Group: {
        RequireRecord(kind, key);
        const TGroopInfo group = GetGroup(key);
        record.Name = group.GrName;
        fields = {{"Имя группы", group.GrName},
                  {"Описание", group.Notes},
                  {"Разрешить регистрацию в группе", YesNo(group.AutoReg)}};
        break;
    }
    case TRecordKind::Test: {
        RequireRecord(kind, key);
        const TTestInfo test = GetTest(key);
        record.Name = test.TestName;
        // The time is cut down to whole minutes, so 150 seconds reads as 2. Appointments are part
        // of the test's snapshot, so a change to them alone also stops a save.
        fields = {{"Название", test.TestName},
                  {"Файл", test.TestFile},
                  {"Уровень сложности", test.Level},
                  {"Время (мин)", std::to_string(std::chrono::duration_cast<std::chrono::minutes>(test.TestTime).count())},
                  {"Попыток для выполнения", std::to_string(test.RunCount)},
                  {"Профиль оценок", test.MarkProf},
                  {"Профиль отображения", test.ViewProf},
                  {"Запускать тест автоматически", YesNo(test.AutoRun)},
                  {"Пользователи и группы", AppointedCaptions(GetAppointments(key))}};
        break;
    }
    case TRecordKind::UserTests:
        // The key here is a user's, so the check is made for the User kind and not for UserTests;
        // GroupTests does the same with Group.
        RequireRecord(TRecordKind::User, key);
        record.Name = GetUser(key).SysLogin;
        fields = {{"Назначенные тесты", AppointedCaptions(GetUserTests(key))}};
        break;
    case TRecordKind::GroupTests:
        RequireRecord(TRecordKind::Group, key);
        record.Name = GetGroup(key).GrName;
        fields = {{"Назначенные тесты", AppointedCaptions(GetGroupTests(key))}};
        break;
    case TRecordKind::Documents: {
        std::vector<std::string> names;
        for (const TDocRec& document : FillDocuments())
            names.push_back(document.Name);
        fields = {{"Документы", Joined(names)}};
        break;
    }
    case TRecordKind::RegistrationForm: {
        for (const TRegField& field : GetRegFields()) {
            // RegShow is decisive: a hidden field reads "не показывать" whether or not it is
            // marked as required.
            fields.push_back({field.Caption, field.RegShow ? (field.Required ? "показывать, обязательное" : "показывать")
                                                           : "не показывать"});
        }
        const TLoginOptions options = GetLoginOptions();
        fields.push_back({"Выбирать \"Логин\" из списка", YesNo(options.LoginFromList)});
        fields.push_back({"Отменить ввод пароля", YesNo(options.NoPassword)});
        break;
    }
    case TRecordKind::MarkProfile: {
        const auto profile = ProfileFolders().LoadMarkProfile(file);
        record.Name = file;
        // A profile that could not be loaded still gets both captions with empty values, whereas a
        // view profile in the same state leaves the list empty.
        fields = {{"Минимальная оценка", profile ? profile->DefaultMark : std::string()}};
        std::vector<std::string> marks;
        if (profile) {
            for (const TMarkElement& element : profile->Elements)
                marks.push_back(std::to_string(element.Threshold) + "%: " + element.Mark);
        }
        fields.push_back({"Остальные оценки", Joined(marks)});
        break;
    }
    case TRecordKind::ViewProfile: {
        const auto profile = ProfileFolders().LoadViewProfile(file);
        record.Name = file;
        if (!profile)
            break;
        const std::vector<std::string> modes = GetRunModeNames();
        // The mode is an index into the run mode names: 2 gives "Пошаговый с сообщениями", while 3
        // is past the end and is shown as "3". The bounds test keeps an unexpected value in a
        // profile from reading outside the list.
        const auto mode = static_cast<std::size_t>(profile->RunMode);
        fields = {{"Режим выполнения теста", mode < modes.size() ? modes[mode] : std::to_string(mode)},
                  {"Разрешить пропуск вопросов", YesNo(profile->AllowQuestionSkip)},
                  {"Показывать результаты тестирования", YesNo(profile->ShowResults)},
                  {"Показывать протокол тестирования", YesNo(profile->ShowReport)}};
        AddSettings(profile->RunSettings, "Тестирование", fields);
        AddSettings(profile->EndSettings, "Завершение теста", fields);
        AddSettings(profile->ReportSettings, "Протокол", fields);
        break;
    }
    case TRecordKind::Result:
        // Only the existence of a result is checked. The snapshot keeps its kind, key and file,
        // with no name and no fields to compare.
        RequireRecord(kind, key);
        break;
    }
    return record;
}

// The opened snapshot should come from ReadSnapshot, because its kind, key and file are used to
// read the record again. The write belongs on the module's own connection, where this transaction
// is open.
void TDataModule2::SaveUnchanged(const TRecordSnapshot& opened, const std::function<void()>& write)
{
    db::Database& database = Connection();
    // Taken before the record is read again and held until the write is done: another console's
    // save waits for this one, and then finds the record changed.
    db::Transaction transaction(database);
    const TRecordSnapshot now = ReadSnapshot(opened.Kind, opened.Key, opened.File);
    // Throwing here leaves the function before the write and before Commit. The exception carries
    // both snapshots, so its receiver can tell what was opened from what is stored now.
    if (!TRecordSnapshot::Differences(opened, now).empty())
        throw ERecordChanged(opened, now);
    // An exception from the write skips Commit, so the caller must let failures out instead of
    // swallowing them.
    write();
    transaction.Commit();
}

}  // namespace zelmora::console
