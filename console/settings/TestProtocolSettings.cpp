/*
 * Holds the title, fonts and visible parts of the testing protocol, keeps them in the ini file and
 * hands them on as style-sheet parameters. Two tables drive it: kParts supplies the elements, and
 * kFonts ties each font member to its ini key, default and parameter prefix. The constructor,
 * saving, loading and AddStyleParams loop over the same kFonts rows, so a new font needs its
 * member and one row, with no change to the methods.
 */
#include "console/settings/TestProtocolSettings.h"

#include "platform/IniFile.h"

#include <utility>

namespace zelmora::console {

namespace {

constexpr std::string_view kSection = "TESTREPORT";
constexpr std::string_view kTitle = "Протокол тестирования";
// Has to list the index of each row of kParts, since a load without a Fields entry selects just
// the indexes named here.
constexpr std::string_view kFields = "0;1;2;3;4;5;6;7;8;9;10;11;12;13;14";

// A part is stored by its position, so a new one belongs at the end; inserting it earlier would
// shift the meaning of Fields values already saved. The key becomes the name of the part's "1" or
// "0" parameter.
constexpr std::pair<std::string_view, std::string_view> kParts[] = {
    {"rep-begin-date", "Дата/Время"},
    {"rep-user", "Пользователь"},
    {"rep-groop", "Группа"},
    {"rep-test", "Тест"},
    {"rep-question-info", "Пройдено вопросов"},
    {"rep-section-info", "Пройдено секций"},
    {"rep-time-info", "Затрачено времени"},
    {"rep-rating-info", "Набрано баллов"},
    {"rep-mark", "Оценка"},
    {"rep-insect-question-info", "Пройдено вопросов в секции"},
    {"rep-insect-rating-info", "Набрано баллов в секции"},
    {"rep-insect-mark", "Оценка в секции"},
    {"rep-user-answer", "Ответ пользователя"},
    {"rep-right-answer", "Правильный ответ"},
    {"question-right-marker", "Маркер результата в заголовке вопроса"},
};

// Each font with its key, its default and its style-sheet prefix, in the order the file keeps them.
struct FontSlot {
    // A pointer to member names the field without an object, which lets one constant table serve
    // each instance through this->*slot.font.
    TReportFont TTestProtocolSettings::*font;
    std::string_view key;
    std::string_view defaultText;
    std::string_view prefix;
};

constexpr FontSlot kFonts[] = {
    {&TTestProtocolSettings::BaseFont, "BaseFont", "Arial;12", "rp_base_font"},
    {&TTestProtocolSettings::InfoFont, "InfoFont", "Arial;8", "rp_info_font"},
    {&TTestProtocolSettings::PartTitleFont, "PartTitleFont", "Arial;10;b", "rp_parttitle_font"},
    {&TTestProtocolSettings::QuestTitleFont, "QuestTitleFont", "Arial;10;b", "rp_questtitle_font"},
    {&TTestProtocolSettings::TitleFont, "TitleFont", "Arial;12;b", "rp_title_font"},
    {&TTestProtocolSettings::RightTitleFont, "RightTitleFont", "Arial;10;b;i", "rp_righttitle_font"},
    {&TTestProtocolSettings::RightFont, "RightFont", "Arial;10", "rp_right_font"},
    {&TTestProtocolSettings::UsanswTitleFont, "UsanswTitleFont", "Arial;10;b;i", "rp_usanswtitle_font"},
    {&TTestProtocolSettings::UsanswFont, "UsanswFont", "Arial;10", "rp_usansw_font"},
};

}  // namespace

TTestProtocolSettings::TTestProtocolSettings() : Title(kTitle)
{
    for (const auto& [key, caption] : kParts)
        AddElement(key, caption).Selected = true;
    // StringToFont raises Error on text it cannot read, so a malformed default in kFonts would
    // make construction fail.
    for (const FontSlot& slot : kFonts)
        this->*slot.font = StringToFont(slot.defaultText);
}

void TTestProtocolSettings::SaveToIni(IniFile& ini) const
{
    ini.WriteString(kSection, "Title", Title);
    ini.WriteString(kSection, "Fields", FieldsText());
    for (const FontSlot& slot : kFonts)
        ini.WriteString(kSection, slot.key, FontToString(this->*slot.font));
}

void TTestProtocolSettings::LoadFromIni(const IniFile& ini)
{
    Title = ini.ReadString(kSection, "Title", kTitle);
    SelectFields(ini.ReadString(kSection, "Fields", kFields));
    for (const FontSlot& slot : kFonts)
        this->*slot.font = ReadFont(ini, kSection, slot.key, slot.defaultText);
}

void TTestProtocolSettings::AddStyleParams()
{
    AddParam("reptitle", Title);
    for (const FontSlot& slot : kFonts)
        AddFontParams(slot.prefix, this->*slot.font);
}

}  // namespace zelmora::console
