/*
 * Keeps the rows of a selection list with their ticks, apart from any widget, and decides which
 * tooltip a row gets. Texts and ticks lie in two vectors that share one index, so AddItem must
 * extend both. RowHint relies on ItemData giving an empty value for a bad index, where the other
 * accessors go through CheckListIndex.
 */
#include "editor/pickers/SelectQuest.h"

#include "model/ListIndex.h"

namespace zelmora::editor {

TRgb ColorRgb(std::uint32_t color)
{
    // 0xFF8000 gives red 0, green 128 and blue 255.
    return {static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
            static_cast<int>((color >> 16) & 0xFF)};
}

void TSelectQuest::AddItem(std::string text, TExData data, std::uint32_t color)
{
    items_.push_back({std::move(text), color, data});
    checked_.push_back(false);
}

bool TSelectQuest::Checked(int index) const
{
    CheckListIndex(index, Count());
    return checked_[static_cast<std::size_t>(index)];
}

void TSelectQuest::SetChecked(int index, bool value)
{
    CheckListIndex(index, Count());
    checked_[static_cast<std::size_t>(index)] = value;
}

const TExItem& TSelectQuest::Item(int index) const
{
    CheckListIndex(index, Count());
    return items_[static_cast<std::size_t>(index)];
}

TExData TSelectQuest::ItemData(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    return items_[static_cast<std::size_t>(index)].Data;
}

TRowHint TSelectQuest::RowHint(int row, int textWidth, int clientWidth, int questSelectHint, int sectSelectHint) const
{
    const TExData data = ItemData(row);
    if (std::holds_alternative<std::monostate>(data))
        return TRowHint::None;
    const bool question = std::holds_alternative<const TQuestion*>(data);
    if ((question ? questSelectHint : sectSelectHint) == 2)
        return question ? TRowHint::QuestionHint : TRowHint::SectionHint;
    // With a client width of 200, a text of 190 pixels gets the full text and one of 189 gets
    // none.
    return textWidth >= clientWidth - 10 ? TRowHint::FullText : TRowHint::None;
}

}  // namespace zelmora::editor
