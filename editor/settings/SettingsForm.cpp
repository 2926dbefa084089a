/*
 * Keeps a working copy of the settings, so edits stay apart from the shared TEditorSettings until
 * Accept copies them back and saves. The font setters act on the category last chosen through
 * SetCategory. EditPageLayout is the exception: it writes to both copies at once.
 */
#include "editor/settings/SettingsForm.h"

#include <algorithm>

namespace zelmora::editor {

TSettingsForm::TSettingsForm(TEditorSettings& settings, PageLayoutEditor pageEditor)
    : settings_(settings), pageEditor_(std::move(pageEditor)), values_(settings.Values)
{
}

void TSettingsForm::Load()
{
    settings_.LoadSettings();
    values_ = settings_.Values;
}

void TSettingsForm::Accept()
{
    settings_.Values = values_;
    settings_.SaveSettings();
}

const std::vector<std::string>& TSettingsForm::CategoryNames()
{
    static const std::vector<std::string> names = {"Базовый", "Заголовок", "Шапка", "Заголовок вопроса"};
    return names;
}

std::vector<std::string> TSettingsForm::SizeEntries()
{
    std::vector<std::string> sizes;
    for (int size = 7; size <= 30; ++size)
        sizes.push_back(std::to_string(size));
    return sizes;
}

void TSettingsForm::SetCategory(int category)
{
    // A list with nothing selected reports -1, which becomes 0, the base font.
    category_ = std::clamp(category, 0, kCategoryCount - 1);
}

const TFontSpec& TSettingsForm::CategoryFont() const
{
    // CategoryFontRef changes nothing itself, so casting away const here only shares its switch.
    return const_cast<TSettingsForm*>(this)->CategoryFontRef();
}

TFontSpec& TSettingsForm::CategoryFontRef()
{
    switch (category_) {
    case 1:
        return values_.TitleFont;
    case 2:
        return values_.HeadlineFont;
    case 3:
        return values_.QuestHeadFont;
    default:
        return values_.DefaultFont;
    }
}

void TSettingsForm::SetFace(const std::string& face)
{
    CategoryFontRef().Face = face;
}

void TSettingsForm::SetSize(int size)
{
    CategoryFontRef().Size = size;
}

void TSettingsForm::SetStyle(bool bold, bool italic, bool underline)
{
    TFontSpec& font = CategoryFontRef();
    font.Bold = bold;
    font.Italic = italic;
    font.Underline = underline;
}

bool TSettingsForm::EditPageLayout()
{
    if (!pageEditor_)
        return false;
    // The editor works on a copy, so cancelling leaves both places untouched. After a change
    // values_ needs the page too, or Accept would put the old one back.
    TPageLayout page = settings_.Values.Page;
    if (!pageEditor_(page))
        return false;
    settings_.Values.Page = page;
    values_.Page = page;
    return true;
}

int TSettingsForm::MainHintOf(bool mainHintOn, bool firstColumnOnly)
{
    if (!mainHintOn)
        return 0;
    return firstColumnOnly ? 1 : 2;
}

}  // namespace zelmora::editor
