/*
 * Holds the options dialog's state without touching a widget. Show copies the database's and the
 * settings' values into working members, the edit methods change only those copies, and Ok writes
 * them back. Two constant tables pair font captions with pointers to members, so the same
 * templates build, load and store the fonts of both reports. Copies and settings are matched by
 * position, and Ok writes whatever the copies hold, so Show has to run first.
 */
#include "console/optionsdlg/Options.h"

#include "console/core/DataModule2Registration.h"
#include "console/settings/AppSettings.h"

#include <algorithm>
#include <charconv>

namespace zelmora::console {

namespace {

// Ties a caption to the settings member that holds its font. The order of a slot table is also the
// order of the group's categories.
template <class Settings>
struct TFontSlot {
    const char* Caption;
    TReportFont Settings::*Font;
};

constexpr TFontSlot<TResultsTableSettings> kTableFonts[] = {
    {"Заголовок", &TResultsTableSettings::TitleFont},
    {"Шапка таблицы", &TResultsTableSettings::TableHeadFont},
    {"Таблица", &TResultsTableSettings::TableFont},
};

constexpr TFontSlot<TTestProtocolSettings> kProtocolFonts[] = {
    {"Заголовок", &TTestProtocolSettings::TitleFont},
    {"Заголовок раздела", &TTestProtocolSettings::PartTitleFont},
    {"Заголовок вопроса", &TTestProtocolSettings::QuestTitleFont},
    {"Шапка", &TTestProtocolSettings::InfoFont},
    {"Базовый", &TTestProtocolSettings::BaseFont},
    {"Ответ пользователя (заголовок)", &TTestProtocolSettings::UsanswTitleFont},
    {"Ответ пользователя", &TTestProtocolSettings::UsanswFont},
    {"Правильный ответ (заголовок)", &TTestProtocolSettings::RightTitleFont},
    {"Правильный ответ", &TTestProtocolSettings::RightFont},
};

constexpr const char* kGridHeader[] = {"Поле", "Видимое", "Обязательное"};

// Appends, so it runs once per group, in the constructor; a second call would list every category
// twice.
template <class Settings, std::size_t N>
void MakeGroup(TFontGroup& group, const TFontSlot<Settings> (&slots)[N])
{
    for (const TFontSlot<Settings>& slot : slots)
        group.Categories.push_back({slot.Caption, {}});
}

// Indexes Categories without a check, so the group must have been built by MakeGroup from the same
// slot table.
template <class Settings, std::size_t N>
void LoadGroup(TFontGroup& group, const TFontSlot<Settings> (&slots)[N], const Settings& settings)
{
    for (std::size_t i = 0; i < N; ++i)
        group.Categories[i].Font = settings.*slots[i].Font;
    group.Selected = 0;
}

template <class Settings, std::size_t N>
void StoreGroup(const TFontGroup& group, const TFontSlot<Settings> (&slots)[N], Settings& settings)
{
    for (std::size_t i = 0; i < N; ++i)
        settings.*slots[i].Font = group.Categories[i].Font;
}

std::vector<TFieldCheck> Checks(const std::vector<TSOSetElement>& elements)
{
    std::vector<TFieldCheck> checks;
    for (const TSOSetElement& element : elements)
        checks.push_back({element.Caption, element.Selected});
    return checks;
}

// Matches by position and stops at the end of the shorter list; captions are not compared.
void StoreChecks(const std::vector<TFieldCheck>& checks, std::vector<TSOSetElement>& elements)
{
    for (std::size_t i = 0; i < checks.size() && i < elements.size(); ++i)
        elements[i].Selected = checks[i].Checked;
}

}  // namespace

void TFontGroup::Select(int index)
{
    // A combo box without a selection reports -1. Ignoring it keeps Selected valid for the at() in
    // Current.
    if (index >= 0 && index < static_cast<int>(Categories.size()))
        Selected = index;
}

void TFontGroup::SetSizeItem(int item)
{
    // Item 0 stands for size 7 and item 23 for size 30. An index outside that leaves the font's
    // size as it was.
    if (item >= 0 && item <= TOptions::kMaxFontSize - TOptions::kMinFontSize)
        Current().Size = TOptions::kMinFontSize + item;
}

void TFontGroup::SetStyle(bool bold, bool italic, bool underline)
{
    Current().Bold = bold;
    Current().Italic = italic;
    Current().Underline = underline;
}

TOptions::TOptions(TDataModule2& module, TAppSettins& settings) : module_(module), settings_(settings)
{
    // The categories must exist from construction on, because the dialog fills its category lists
    // from them before the first Show.
    MakeGroup(TableFonts, kTableFonts);
    MakeGroup(ProtocolFonts, kProtocolFonts);
}

void TOptions::Show()
{
    opened_.Open(module_, TRecordKind::RegistrationForm);
    regFields_ = module_.GetRegFields();
    LoginOptions = module_.GetLoginOptions();

    const TResultsTableSettings& table = settings_.ResultsTable;
    TableFields = Checks(table.Elements);
    // Moves the column up by one to make room for "Авто": column 2 becomes item 3, while -1 and
    // anything below it become item 0.
    SortItem = std::max(table.TableSort.Column, -1) + 1;
    SortAscending = table.TableSort.Ascending;
    LoadGroup(TableFonts, kTableFonts, table);
    TableTitle = table.Title;
    // The up-down box holds the limit within its own range.
    EditMarkLimit(std::to_string(std::clamp(table.MarkSymbolCnt, 0, kMaxMarkLimit)));

    const TTestProtocolSettings& protocol = settings_.TestProtocol;
    ProtocolFields = Checks(protocol.Elements);
    LoadGroup(ProtocolFonts, kProtocolFonts, protocol);
    ProtocolTitle = protocol.Title;
}

std::string TOptions::CellText(int row, int column) const
{
    // These bounds also guard the array accesses below and the dereference of CellCheck, which
    // holds a value once the row is a data row and the column is 1 or 2.
    if (column < 0 || column > 2 || row < 0 || row >= GridRows())
        return {};
    if (row == 0)
        return kGridHeader[column];
    if (column == 0)
        return regFields_[row - 1].Caption;
    return *CellCheck(row, column) ? "Да" : "Нет";
}

std::optional<bool> TOptions::CellCheck(int row, int column) const
{
    if (row < 1 || row >= GridRows())
        return std::nullopt;
    const TRegField& field = regFields_[row - 1];
    switch (column) {
    case 1:
        return field.RegShow;
    case 2:
        return field.Required;
    default:
        return std::nullopt;
    }
}

bool TOptions::ToggleRegField(int row, int column)
{
    // A value here proves a data row and column 1 or 2, so below anything other than column 1 can
    // only be the required flag.
    if (!CellCheck(row, column))
        return false;
    TRegField& field = regFields_[row - 1];
    bool& flag = column == 1 ? field.RegShow : field.Required;
    flag = !flag;
    return true;
}

void TOptions::EditMarkLimit(std::string text)
{
    // Parsed before the move, which would leave the text unspecified.
    markLimitOn_ = MarkLimit(text) != 0;
    markLimitText_ = std::move(text);
}

void TOptions::CheckMarkLimit(bool on)
{
    markLimitOn_ = on;
    markLimitText_ = std::string(on ? "1" : "0");
}

void TOptions::StepMarkLimit(int step)
{
    EditMarkLimit(std::to_string(std::clamp(MarkLimit(markLimitText_) + step, 0, kMaxMarkLimit)));
}

// Strips blanks and tabs at both ends, then demands that the whole rest is one number: " 12 "
// gives 12, while "12a", "+5", an empty text and a value too large for int give 0.
int TOptions::MarkLimit(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

std::vector<std::string> TOptions::SortItems() const
{
    // With "Авто" in front, column n sits at index n + 1, the same shift Show and Ok use for
    // SortItem.
    std::vector<std::string> items{std::string(kAuto)};
    for (const TFieldCheck& field : TableFields)
        items.push_back(field.Caption);
    return items;
}

std::vector<std::string> TOptions::SizeItems()
{
    std::vector<std::string> items;
    for (int size = kMinFontSize; size <= kMaxFontSize; ++size)
        items.push_back(std::to_string(size));
    return items;
}

int TOptions::SizeItem(int size)
{
    return size >= kMinFontSize && size <= kMaxFontSize ? size - kMinFontSize : -1;
}

void TOptions::Ok()
{
    // An exception thrown here leaves the method before any assignment to the settings below.
    opened_.Save(module_, [&] { SaveRegistration(module_, regFields_, LoginOptions); });

    TResultsTableSettings& table = settings_.ResultsTable;
    StoreChecks(TableFields, table.Elements);
    StoreGroup(TableFonts, kTableFonts, table);
    table.Title = TableTitle;
    table.MarkSymbolCnt = MarkLimit(markLimitText_);
    // Reverses the shift made in Show: item 3 goes back to column 2, and "Авто" to -1.
    table.TableSort.SetColumn(SortItem - 1);
    table.TableSort.Ascending = SortAscending;

    TTestProtocolSettings& protocol = settings_.TestProtocol;
    StoreChecks(ProtocolFields, protocol.Elements);
    StoreGroup(ProtocolFonts, kProtocolFonts, protocol);
    protocol.Title = ProtocolTitle;

    settings_.SaveToIni();
}

}  // namespace zelmora::console
