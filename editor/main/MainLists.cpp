/*
 * Works out what the main window's item list shows, without touching a widget. ListColumns gives
 * the headers and first widths for a kind of item, ShareAutoWidths refits them when the list is
 * resized, and ListRows turns the document into rows of text with a state picture. The sub-items
 * of ListRows must stay in the column order of ListColumns, where the caption fills the first
 * column.
 */
#include "editor/main/MainLists.h"

#include "model/TestDoc.h"
#include "model/Tools.h"
#include "model/Vocabulary.h"

#include <array>

namespace zelmora::editor {

namespace {

// Remarks outrank the passed mark. An item with remarks gets no picture when warnings are switched
// off, rather than a false sign that it passed.
int StateImage(const std::string& checkText, TRowMarks marks)
{
    if (!checkText.empty())
        return marks.MarkWarning ? kRemarksImage : kNoStateImage;
    return marks.MarkPassed ? kPassedImage : kNoStateImage;
}

// An empty list means no restriction, shown as "любой"; otherwise the names are joined by commas
// without spaces.
std::string ResultNames(const TIntegerList& results)
{
    if (results.Count() == 0)
        return "любой";
    std::string text;
    for (int i = 0; i < results.Count(); ++i) {
        const int level = results.Items(i);
        if (i > 0)
            text += ",";
        // A class outside the known levels comes only from a hand-made file; its number still says
        // what the file holds.
        text += level >= 0 && level < static_cast<int>(LevelNames.size()) ? std::string(LevelNames[level])
                                                                          : std::to_string(level);
    }
    return text;
}

// An unknown code gives an empty cell instead of reading past the table.
std::string KindCaption(int kindCode)
{
    return kindCode >= 0 && kindCode < static_cast<int>(KindCaptions.size()) ? std::string(KindCaptions[kindCode])
                                                                            : std::string();
}

}  // namespace

std::string_view ListCaption(TItemKind kind)
{
    // Indexed by the enum's value, so the order must match TItemKind; the names in GridName depend
    // on it too.
    static constexpr std::array<std::string_view, 3> captions = {"Вопросы", "Секции", "Сообщения"};
    return captions[static_cast<int>(kind)];
}

std::string_view GridName(TItemKind kind)
{
    static constexpr std::array<std::string_view, 3> names = {"QuestionGrid", "SectionGrid", "MessageGrid"};
    return names[static_cast<int>(kind)];
}

std::vector<TListColumn> ListColumns(TItemKind kind, int clientWidth)
{
    // Wide enough for Linux's wider desktop fonts: the number beside its state picture, the longest
    // question kind and result class whole.
    constexpr int number = 50;
    switch (kind) {
    case TItemKind::Question: {
        constexpr int type = 230, points = 100;
        // At 800 pixels the text column gets 800 - 50 - 230 - 100 = 420.
        return {{"№", number, false},
                {"Текст", clientWidth - number - type - points, true},
                {"Тип", type, false},
                {"К-во баллов", points, false}};
    }
    case TItemKind::Section: {
        // The pools' columns are as wide as their headers ("Пусто" or a few numbers fit); the name
        // takes the rest, so that a long name is not cut while empty pools keep room.
        constexpr int pool = 130;
        // Four pools take 520 pixels, which leaves the name 230 of 800.
        return {{"№", number, false},
                {"Название", clientWidth - number - 4 * pool, true},
                {"Любой уровень", pool, false},
                {"Легкий уровень", pool, false},
                {"Средний уровень", pool, false},
                {"Сложный уровень", pool, false}};
    }
    case TItemKind::Message: {
        constexpr int type = 110, targets = 140, result = 120;
        return {{"№", number, false},
                {"Тип", type, false},
                {"№ секции/вопроса", targets, false},
                {"Результат", result, false},
                {"Текст", clientWidth - number - type - targets - result, true}};
    }
    }
    return {};
}

// Takes the fixed widths off the total, then divides the rest. With 403 pixels, one fixed column
// of 100 and two auto ones, 303 is left and they get 152 and 151. The sum always equals
// clientWidth.
std::optional<std::vector<int>> ShareAutoWidths(const std::vector<TListColumn>& columns, int clientWidth)
{
    int left = clientWidth;
    int autoCount = 0;
    for (const TListColumn& column : columns) {
        if (column.Auto)
            ++autoCount;
        else
            left -= column.Width;
    }
    // Testing autoCount first prevents a division by zero; the second test also catches a negative
    // remainder, when the fixed columns alone are too wide.
    if (autoCount < 1 || left / autoCount < 1)
        return std::nullopt;
    std::vector<int> widths;
    bool first = true;
    for (const TListColumn& column : columns) {
        if (!column.Auto) {
            widths.push_back(column.Width);
        } else {
            widths.push_back(left / autoCount + (first ? left % autoCount : 0));
            first = false;
        }
    }
    return widths;
}

// The document is not const because Reset changes the questions. Without a checkText function
// every row has an empty check text and so counts as passed.
std::vector<TListRow> ListRows(TTestDoc& document, TItemKind kind, TRowMarks marks, const TCheckText& checkText)
{
    std::vector<TListRow> rows;
    auto addRow = [&](int index, std::vector<std::string> subItems) {
        TListRow row;
        // Rows are numbered from 1, while checkText and the document count from 0.
        row.Caption = std::to_string(index + 1);
        row.SubItems = std::move(subItems);
        if (checkText)
            row.CheckText = checkText(kind, index);
        row.StateImage = StateImage(row.CheckText, marks);
        rows.push_back(std::move(row));
    };
    switch (kind) {
    case TItemKind::Question:
        for (int i = 0; i < document.Questions.Count(); ++i) {
            TQuestion& question = document.Questions.Items(i);
            // Must come before question.Max is read below.
            question.Reset();
            addRow(i, {HtmlToPlainText(question.Content.GetText()), KindCaption(question.KindCode()),
                       std::to_string(question.Max)});
        }
        break;
    case TItemKind::Section:
        for (int i = 0; i < document.Sections.Count(); ++i) {
            const TSection& section = document.Sections.Items(i);
            // The pools go under the headers in this order: BasePool for any level, BadPool for
            // easy, MiddlePool for medium and GoodPool for hard.
            addRow(i, {section.Name, IntegerListToText(section.BasePool.Indexes, "Пусто"),
                       IntegerListToText(section.BadPool.Indexes, "Пусто"),
                       IntegerListToText(section.MiddlePool.Indexes, "Пусто"),
                       IntegerListToText(section.GoodPool.Indexes, "Пусто")});
        }
        break;
    case TItemKind::Message:
        for (int i = 0; i < document.Messages.Count(); ++i) {
            const TTestMessage& message = document.Messages.Items(i);
            // Every target kind other than Sections takes the second name. An empty target list
            // reads "все", meaning the message applies to all of them.
            const int target = message.TargetKind == TMessageTarget::Sections ? 0 : 1;
            addRow(i, {std::string(MessageTargetNames[target]), IntegerListToText(message.Targets, "все"),
                       ResultNames(message.Results), HtmlToPlainText(message.Text)});
        }
        break;
    }
    return rows;
}

}  // namespace zelmora::editor
