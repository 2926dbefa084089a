/*
 * Describes the sections of the main window and turns their records into list rows. SectionRows
 * fetches a whole section through the data module and RecordRow a single record; both build cells
 * that carry the shown text together with the value CompareRows sorts by. The remaining functions
 * hold the window's decisions as plain computations on their arguments: which commands are
 * available, when to offer the results filter and how the filter button looks. A section's columns
 * and the cells of its rows are matched by position alone, so they must be changed together.
 */
#include "console/main/MainSections.h"

#include "platform/DatabaseValues.h"
#include "platform/Utf8Text.h"

#include <algorithm>
#include <array>

namespace zelmora::console {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// SectionInfo uses the enum value as an index into this table, so the entries must stand in the
// order of TSectionType. The columns of an entry must follow the cell order of the matching row
// function, for example login, full name, group for UserListRow.
const std::array<TSectionInfo, 7>& Sections()
{
    static const std::array<TSectionInfo, 7> sections{{
        {TSectionType::Folder, QString(), "AnyGrid", images::kFolder, {{"Имя", 0, true}}},
        {TSectionType::Users, "Пользователи", "UserGrid", images::kUser,
         {{"Логин", 100, false}, {"Фио", 0, true}, {"Группа", 100, false}}},
        {TSectionType::Groups, "Группы", "GroopGrid", images::kGroup,
         {{"Имя", 300, false}, {"Авторегистрация", 130, false}, {"Описание", 0, true}}},
        {TSectionType::Tests, "Тесты", "TestGrid", images::kTest, {{"Имя", 0, true}, {"Назначен", 100, false}}},
        {TSectionType::Results, "Результаты", "ResultGrid", images::kResult,
         {{"Тест", 0, true}, {"Дата/Время", 140, false}, {"Пользователь", 133, false}, {"Группа", 100, false}}},
        {TSectionType::MarkProfiles, "Профили оценок", "MarkGrid", images::kMarkProfile, {{"Имя", 0, true}}},
        {TSectionType::ViewProfiles, "Профили отображения", "ViewProfGrid", images::kViewProfile, {{"Имя", 0, true}}},
    }};
    return sections;
}

TListRow TextRow(int key, int image, std::initializer_list<QString> texts)
{
    TListRow row;
    row.Key = key;
    row.Image = image;
    row.Cells.reserve(texts.size());
    for (const QString& text : texts)
        row.Cells.push_back(TListCell::OfText(text));
    return row;
}

}  // namespace

const TSectionInfo& SectionInfo(TSectionType type) { return Sections().at(static_cast<std::size_t>(type)); }

// Folders are not looked up by text, so a node that names no section gives nullopt.
std::optional<TSectionType> SectionByNodeText(const QString& text)
{
    for (const TSectionInfo& info : Sections())
        if (info.Type != TSectionType::Folder && info.NodeText == text)
            return info.Type;
    return std::nullopt;
}

// The result points into settings, so changes made through it land there, and settings must
// outlive it. A folder has no stored sort and gives null.
TSortSettings* SectionSort(TAppSettins& settings, TSectionType type)
{
    switch (type) {
    case TSectionType::Users: return &settings.UsersSort;
    case TSectionType::Groups: return &settings.GoopsSort;
    case TSectionType::Tests: return &settings.TestsSort;
    case TSectionType::Results: return &settings.ResultsSort;
    case TSectionType::MarkProfiles: return &settings.MarkProfsSort;
    case TSectionType::ViewProfiles: return &settings.ViewProfsSort;
    case TSectionType::Folder: break;
    }
    return nullptr;
}

// Sorting uses the case-folded copy, so "Anna" and "anna" compare equal while the shown text keeps
// its case.
TListCell TListCell::OfText(const QString& text) { return {text, text.toCaseFolded(), 0, false}; }

TListCell TListCell::OfNumber(const QString& text, qint64 number) { return {text, QString(), number, true}; }

int CompareRows(const TListRow& a, const TListRow& b, int column)
{
    const auto size = static_cast<std::size_t>(column);
    const bool hasA = column >= 0 && size < a.Cells.size(), hasB = column >= 0 && size < b.Cells.size();
    // A row that lacks the cell sorts before one that has it; if both lack it, or the column is
    // negative, they are equal and a stable sort leaves them in place.
    if (!hasA || !hasB)
        return int(hasA) - int(hasB);
    const TListCell& x = a.Cells[size];
    const TListCell& y = b.Cells[size];
    if (x.Numeric && y.Numeric)
        return x.SortNumber < y.SortNumber ? -1 : x.SortNumber > y.SortNumber ? 1 : 0;
    // Cells of a pool share their text: a long list sorted by test or group compares mostly equals.
    if (x.SortText.constData() == y.SortText.constData() && x.SortText.size() == y.SortText.size())
        return 0;
    const int order = x.SortText.compare(y.SortText);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

QString YesNoText(bool yes) { return yes ? QStringLiteral("Да") : QStringLiteral("Нет"); }

TListRow UserListRow(const TUserRow& user)
{
    return TextRow(user.Id, images::kUser, {Q(user.SysLogin), Q(user.Fio), Q(user.GroupName)});
}

TListRow GroupListRow(const TGroupRow& group)
{
    return TextRow(group.Id, images::kGroup, {Q(group.GrName), Q(group.AutoReg), Q(group.Notes)});
}

// Builds the row from a single group's record, where the registration flag is a bool and has to be
// worded here; the other overload gets it as ready text.
TListRow GroupListRow(int groupId, const TGroopInfo& group)
{
    return TextRow(groupId, images::kGroup, {Q(Trim(group.GrName)), YesNoText(group.AutoReg), Q(group.Notes)});
}

TListRow TestListRow(const TTestRow& test)
{
    return TextRow(test.Id, images::kTest, {Q(test.TestName), Q(test.Appointed)});
}

// Profiles have no record key. The -1 makes TMainListModel::Find look for them by file name.
TListRow ProfileListRow(const std::string& fileName, int image) { return TextRow(-1, image, {Q(fileName)}); }

// Each distinct text is converted and case-folded once, and later calls return the stored cell.
const TListCell& TListCellPool::Text(const std::string& text)
{
    auto found = cells_.find(text);
    if (found == cells_.end())
        found = cells_.emplace(text, TListCell::OfText(Q(text))).first;
    return found->second;
}

QString ResultDateText(const LocalDateTime& at)
{
    const bool midnight = at.hour == 0 && at.minute == 0 && at.second == 0;
    const auto inRange = [](int value, int limit) { return value >= 0 && value < limit; };
    // The quick path below has a fixed number of places: a year of 12024 would lose its first
    // digit, and a negative value would give characters that are not digits. Such values go
    // through the formatter, which widens the field.
    if (!inRange(at.day, 100) || !inRange(at.month, 100) || !inRange(at.year, 10000) || !inRange(at.hour, 100) ||
        !inRange(at.minute, 100) || !inRange(at.second, 100)) {
        QString text = QString::asprintf("%02d.%02d.%04d", at.day, at.month, at.year);
        if (!midnight)
            text += QString::asprintf(" %02d:%02d:%02d", at.hour, at.minute, at.second);
        return text;
    }
    // Written digit by digit: a list of a hundred thousand results spends most of its dates' time
    // in a formatter.
    char text[19];
    // Fills the field from its last digit backwards, so short values get leading zeros: 5 in two
    // places becomes "05".
    const auto put = [&](int at, int value, int digits) {
        for (int digit = digits - 1; digit >= 0; --digit, value /= 10)
            text[at + digit] = static_cast<char>('0' + value % 10);
    };
    put(0, at.day, 2);
    text[2] = '.';
    put(3, at.month, 2);
    text[5] = '.';
    put(6, at.year, 4);
    // A time of exactly 00:00:00 is left out, so 5 March 2024 at midnight shows as "05.03.2024",
    // the first 10 characters.
    if (midnight)
        return QString::fromLatin1(text, 10);
    text[10] = ' ';
    put(11, at.hour, 2);
    text[13] = ':';
    put(14, at.minute, 2);
    text[16] = ':';
    put(17, at.second, 2);
    return QString::fromLatin1(text, 19);
}

TListRow ResultListRow(const TResultRow& result)
{
    // The row keeps its own copies of the cells, so the pool may end with this call.
    TListCellPool pool;
    return ResultListRow(result, pool);
}

TListRow ResultListRow(const TResultRow& result, TListCellPool& pool)
{
    const LocalDateTime& at = result.BegDate;
    // Packs the moment into one number whose order is the order in time, which the shown day-first
    // text would not give. 5 March 2024, 14:07:09 becomes 20240305140709, well within 64 bits.
    const qint64 moment = ((((qint64(at.year) * 100 + at.month) * 100 + at.day) * 100 + at.hour) * 100 + at.minute) *
                              100 +
                          at.second;
    TListRow row;
    row.Key = result.Id;
    row.Image = images::kResult;
    row.Cells = {pool.Text(result.TestName), TListCell::OfNumber(ResultDateText(at), moment), pool.Text(result.Fio),
                 pool.Text(result.GroupName)};
    return row;
}

std::vector<TResultRow> FillResults(TDataModule2& module, TRFilter& filter)
{
    return module.FillResults(filter.Conditions());
}

long long GetResultCount(TDataModule2& module) { return module.GetResultCount(); }

// Rows come in the order the module delivers them; sorting is left to the list model. A folder
// gives no rows.
std::vector<TListRow> SectionRows(TSectionType type, TDataModule2& module, TAppSettins& settings)
{
    std::vector<TListRow> rows;
    auto fill = [&](const auto& records, auto make) {
        rows.reserve(records.size());
        for (const auto& record : records)
            rows.push_back(make(record));
    };
    switch (type) {
    case TSectionType::Users:
        fill(module.FillUsers(false), [](const TUserRow& user) { return UserListRow(user); });
        break;
    case TSectionType::Groups:
        fill(module.FillGroups(), [](const TGroupRow& group) { return GroupListRow(group); });
        break;
    case TSectionType::Tests:
        fill(module.FillTests(false), [](const TTestRow& test) { return TestListRow(test); });
        break;
    case TSectionType::Results: {
        // Results are turned into rows one at a time as the module hands them over, without a list
        // of records in between. The pool lasts for this one fill, so repeated test, user and
        // group names share their text.
        TListCellPool pool;
        module.FillResults(settings.ResultFilter.Conditions(),
                           [&](const TResultRow& result) { rows.push_back(ResultListRow(result, pool)); });
        break;
    }
    case TSectionType::MarkProfiles:
        fill(module.ProfileFolders().GetMarkProfileNames(),
             [](const std::string& name) { return ProfileListRow(name, images::kMarkProfile); });
        break;
    case TSectionType::ViewProfiles:
        fill(module.ProfileFolders().GetViewProfileNames(),
             [](const std::string& name) { return ProfileListRow(name, images::kViewProfile); });
        break;
    case TSectionType::Folder: break;
    }
    return rows;
}

// Gives the fresh row of one user, group or test. Results and profiles give nullopt, as does a
// test whose key is no longer in the list.
std::optional<TListRow> RecordRow(TSectionType type, TDataModule2& module, int key)
{
    switch (type) {
    case TSectionType::Users: {
        const TUserInfo user = module.GetUser(key);
        return UserListRow({key, Trim(user.SysLogin), Fio(user.LastName, user.FirstName, user.Patronymic),
                            Trim(user.GroupName)});
    }
    case TSectionType::Groups: return GroupListRow(key, module.GetGroup(key));
    case TSectionType::Tests:
        // A test is found by going through the full list, so this costs as much as filling the
        // section.
        for (const TTestRow& test : module.FillTests(false))
            if (test.Id == key)
                return TestListRow(test);
        return std::nullopt;
    default: return std::nullopt;
    }
}

// The 1000 is fixed in the text and does not follow kManyResults; change both together.
const char* const kFilterOfferText =
    "Раздел \"Результаты\" содержит более 1000 записей.\r\n\r\nДля ускорения отображения и повышения удобства "
    "работы рекомендуется включить фильтр,чтобы ограничить просмотр только небходимыми на данный момент "
    "записями.\r\n\r\nВключить фильтр?";

bool ShouldOfferFilter(long long resultCount, const TRFilter& filter, bool showFilterMessage)
{
    // The limit itself is not yet too many: exactly kManyResults records bring no offer.
    return resultCount > kManyResults && !filter.IsActive() && showFilterMessage;
}

void TurnOnRecentFilter(TRFilter& filter)
{
    // Leaves the date as the only one of these three conditions switched on, so a choice left in
    // the other two does not narrow the list further.
    filter.FilteredByDate = true;
    filter.FilteredByUse = false;
    filter.FilteredByTest = false;
    filter.AutoDate = 3;
    filter.DateManual = false;
}

// Depends on its arguments alone. For Results with 4 columns, 10 rows and nothing selected, Find
// is on, Edit and Delete are off, PrintReports is visible but disabled, and Add and Copy stay off
// whatever is selected.
TActionStates ActionStates(TSectionType type, int columnCount, int rowCount, int selectedCount)
{
    TActionStates states;
    const bool section = type != TSectionType::Folder;
    const bool results = type == TSectionType::Results;
    const bool selected = selectedCount > 0;
    states.Add = section && !results;
    states.Edit = section && selected;
    states.Delete = section && selected;
    states.Copy = section && !results && selected;
    states.Find = section && rowCount > 0;
    states.FilterVisible = results;
    states.PrintResultsVisible = results;
    states.PrintReportsVisible = results;
    states.PrintReportsEnabled = results && selected;
    states.SetTestVisible = type == TSectionType::Users || type == TSectionType::Groups;
    states.SetTestEnabled = states.SetTestVisible && selected;
    // Follows the three flags above, so the menu shows for users, groups and results only.
    states.ExtraMenuVisible = states.SetTestVisible || states.PrintResultsVisible || states.PrintReportsVisible;
    // The window has four sort actions, so further columns get none; users, with three columns,
    // use three.
    states.SortEntries = section ? std::min(columnCount, 4) : 0;
    return states;
}

QString RowCountText(int rows) { return QStringLiteral("Всего элементов %1").arg(rows); }

// Both texts and the picture are chosen by the same flag, so they always agree.
TFilterShow FilterShow(bool active)
{
    if (active)
        return {"Фильтр (включен)", images::kFilterOn, "Фильтр включен"};
    return {"Фильтр", images::kFilterOff, "Фильтр выключен"};
}

}  // namespace zelmora::console
