/*
 * Turns an item of a test, or a cell that its column cuts off, into styled lines of text without
 * touching any widget. ListHintLines chooses between the two and appends the remark last. The
 * fillers push onto the vector they are given, so one can follow another. Item numbers are stored
 * from zero and shown from one.
 */
#include "editor/checks/ListHints.h"

#include "model/TestDoc.h"
#include "model/Tools.h"
#include "model/Vocabulary.h"

#include <array>
#include <string_view>

namespace zelmora::editor {

namespace {

template <std::size_t N>
std::string Entry(const std::array<std::string_view, N>& names, int index)
{
    // A code outside the known ones comes only from a hand-made file; its number still says what it holds.
    return index >= 0 && index < static_cast<int>(N) ? std::string(names[index]) : std::to_string(index);
}

std::string PoolHeader(std::string_view label, const TSectionPool& pool)
{
    const int effective = EffectiveCount(pool.Indexes, pool.RequestedCount);
    const int count = pool.Indexes.Count();
    std::string text = std::string(label) + "(" + std::to_string(effective) + "/" + std::to_string(count);
    // Three indexes with two requested give "(2/3 случайн.):", while an empty pool gives "(0/0):"
    // because there is no order to name.
    if (effective != 0 || count != 0)
        text += pool.Shuffle ? " случайн." : " послед.";
    return text + "):";
}

}  // namespace

void QuestionHint(THintLines& lines, const TQuestion& question)
{
    lines.push_back({"Вопрос№" + std::to_string(question.Index + 1), THintFontKind::Bold, false});
    lines.push_back({Entry(KindCaptions, question.KindCode()), THintFontKind::Blue, false});
    lines.push_back({"К-во баллов: " + std::to_string(question.Max), THintFontKind::Blue, false});
    lines.push_back({HtmlToPlainText(question.Content.GetText()), THintFontKind::Plain, true});
}

void SectionHint(THintLines& lines, const TSection& section)
{
    std::string title = "Секция№" + std::to_string(section.Index + 1);
    if (!section.Name.empty())
        title += ": \"" + section.Name + "\"";
    lines.push_back({title, THintFontKind::Bold, false});
    // The labels' trailing spaces line the counts up roughly in a proportional font.
    const std::pair<std::string_view, const TSectionPool*> pools[] = {
        {"Любой уровень     ", &section.BasePool},
        {"Легкий уровень    ", &section.BadPool},
        {"Средний уровень  ", &section.MiddlePool},
        {"Сложный уровень ", &section.GoodPool},
    };
    // Two lines for each of the four pools, empty ones included, so with the title a section takes
    // nine lines.
    for (const auto& [label, pool] : pools) {
        lines.push_back({PoolHeader(label, *pool), THintFontKind::Blue, false});
        lines.push_back({"    " + IntegerListToText(pool->Indexes, "Пусто"), THintFontKind::Plain, false});
    }
}

void MessageHint(THintLines& lines, const TTestMessage& message, int position)
{
    lines.push_back({"Сообщение№" + std::to_string(position + 1), THintFontKind::Bold, false});
    // Any target kind other than Sections takes the second name.
    const int target = message.TargetKind == TMessageTarget::Sections ? 0 : 1;
    lines.push_back({std::string(MessageTargetNames[target]) + ": " + IntegerListToText(message.Targets, "все"),
                     THintFontKind::Blue, false});
    std::string results;
    // Results 0 and 2 become the two level names joined by a comma without a space; an empty list
    // leaves the text empty, which the next line shows as "любой".
    for (int i = 0; i < message.Results.Count(); ++i)
        results += (i > 0 ? "," : "") + Entry(LevelNames, message.Results.Items(i));
    lines.push_back({"Результат: " + (results.empty() ? std::string("любой") : results), THintFontKind::Blue, false});
    lines.push_back({HtmlToPlainText(message.Text), THintFontKind::Plain, true});
}

// In a column 100 wide the limit is 89: a text 89 wide gets a line and one 88 wide does not.
void CellHint(THintLines& lines, const std::string& text, int textWidth, int columnWidth)
{
    // The list draws a cell's text inset from both edges, so a text this close to the width is cut off.
    if (textWidth >= columnWidth - 11)
        lines.push_back({text});
}

THintLines ListHintLines(const TTestDoc& document, TItemKind kind, const THintSpot& spot)
{
    THintLines lines;
    // Leaves before Row is used as an index, and before the remark is considered, so no row means
    // no lines at all.
    if (spot.Row < 0)
        return lines;
    // In mode 1 the columns after the first fall through to the cell's text, as every column does
    // in mode 0.
    if ((spot.Column == 0 && spot.MainHint == 1) || spot.MainHint == 2) {
        switch (kind) {
        case TItemKind::Question:
            QuestionHint(lines, document.Questions.Items(spot.Row));
            break;
        case TItemKind::Section:
            SectionHint(lines, document.Sections.Items(spot.Row));
            break;
        case TItemKind::Message:
            MessageHint(lines, document.Messages.Items(spot.Row), spot.Row);
            break;
        }
    } else {
        CellHint(lines, spot.CellText, spot.CellTextWidth, spot.ColumnWidth);
    }
    // Applies to both branches, so over a cell that fits the remark may be the only line of the
    // hint.
    if (!spot.CheckText.empty())
        lines.push_back({spot.CheckText, THintFontKind::Red, true, true});
    return lines;
}

}  // namespace zelmora::editor
