/*
 * Holds the look of the results table and turns a chosen column into an ORDER BY clause. The
 * constructor fills Elements from one fixed table, so a row's position there serves at once as its
 * number in the stored Fields list, as the sort column and as the index GetOrderBy takes.
 * LoadFromIni replaces the selection, title, fonts and sort order but leaves the elements and
 * their expressions as the constructor built them.
 */
#include "console/settings/ResultsTableSettings.h"

#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "platform/Utf8Text.h"

namespace zelmora::console {

namespace {

constexpr std::string_view kSection = "RESULTTABLE";
constexpr std::string_view kTitle = "Таблица результатов";
// Used when the file has no Fields entry. It has to name the index of each row of kColumns: a row
// added there but not here would be selected by the constructor and turned off by the first load.
constexpr std::string_view kFields = "0;1;2;3;4;5;6;7;8";
constexpr std::string_view kTitleFont = "Arial;12;b";
constexpr std::string_view kTableHeadFont = "Arial;8;b";
constexpr std::string_view kTableFont = "Arial;8";

struct Column {
    std::string_view key;
    std::string_view caption;
    std::string_view expression;
};

// Row order is part of the stored format: moving a row makes saved Fields and ColumnIndex values
// point at another column. The row count has to match the 9 given to TableSort.
constexpr Column kColumns[] = {
    {"res-begin-date", "Дата/Время", "Reports.BEGDATE"},
    {"res-user", "Пользователь", "Users.LASTNAME,Users.FIRSTNAME,Users.PATRONYMIC"},
    {"res-groop", "Группа", "Groops.GRNAME"},
    {"res-test", "Тест", "Tests.TESTNAME"},
    {"res-question-info", "Пройдено вопросов", "Reports.QANSWERED"},
    {"res-section-info", "Пройдено секций", "Reports.SANSWERED"},
    {"res-time-info", "Затрачено времени", "Reports.TIMESPEND"},
    {"res-rating-info", "Набрано баллов", "Reports.RATING"},
    {"res-mark", "Оценка", "Reports.MARK"},
};

}  // namespace

TResultsTableSettings::TResultsTableSettings()
    : TitleFont(StringToFont(kTitleFont)),
      TableHeadFont(StringToFont(kTableHeadFont)),
      TableFont(StringToFont(kTableFont)),
      Title(kTitle)
{
    for (const Column& column : kColumns) {
        TSOSetElement& element = AddElement(column.key, column.caption);
        element.Expression = column.expression;
        element.Selected = true;
    }
}

void TResultsTableSettings::SaveToIni(IniFile& ini) const
{
    ini.WriteString(kSection, "Title", Title);
    ini.WriteString(kSection, "Fields", FieldsText());
    ini.WriteString(kSection, "TitleFont", FontToString(TitleFont));
    ini.WriteString(kSection, "TableHeadFont", FontToString(TableHeadFont));
    ini.WriteString(kSection, "TableFont", FontToString(TableFont));
    ini.WriteInteger(kSection, "MarkSymbolCnt", MarkSymbolCnt);
    TableSort.SaveToIni(ini);
}

void TResultsTableSettings::LoadFromIni(const IniFile& ini)
{
    Title = ini.ReadString(kSection, "Title", kTitle);
    SelectFields(ini.ReadString(kSection, "Fields", kFields));
    TitleFont = ReadFont(ini, kSection, "TitleFont", kTitleFont);
    TableHeadFont = ReadFont(ini, kSection, "TableHeadFont", kTableHeadFont);
    TableFont = ReadFont(ini, kSection, "TableFont", kTableFont);
    MarkSymbolCnt = ini.ReadInteger(kSection, "MarkSymbolCnt", 0);
    TableSort.LoadFromIni(ini);
}

std::string TResultsTableSettings::GetOrderBy(int elementIndex, bool ascending) const
{
    if (TableSort.Column != -1) {
        elementIndex = TableSort.Column;
        ascending = TableSort.Ascending;
    }
    // The caller's index is unchecked until here. The negative test comes first because the cast
    // would turn -1 into a huge number.
    if (elementIndex < 0 || static_cast<std::size_t>(elementIndex) >= Elements.size())
        throw EListError::OutOfBounds(elementIndex);
    std::string expression = Elements[static_cast<std::size_t>(elementIndex)].Expression;
    // In SQL, DESC applies to one term only, so each comma needs its own: column 1 descending
    // becomes "Users.LASTNAME DESC,Users.FIRSTNAME DESC,Users.PATRONYMIC DESC".
    if (!ascending)
        expression = ReplaceAll(expression, ",", " DESC,") + " DESC";
    return "ORDER BY " + expression;
}

void TResultsTableSettings::AddStyleParams()
{
    AddParam("restitle", Title);
    AddFontParams("title_font", TitleFont);
    AddFontParams("tabhead_font", TableHeadFont);
    AddFontParams("tabtext_font", TableFont);
    AddParam("marksymbols", std::to_string(MarkSymbolCnt));
}

}  // namespace zelmora::console
