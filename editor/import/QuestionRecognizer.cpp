/*
 * Splits a rich-text document into questions and answers in one walk over its items. target_
 * points at the content being filled: a marked paragraph moves it to a new question or answer, and
 * the text, picture and table handlers append to it, or drop their item while it is null. Tables
 * are rebuilt cell by cell, with target_ turned to the cell and Walk called again on the cell's
 * items.
 */
#include "editor/import/QuestionRecognizer.h"

#include "editor/import/ImportHtml.h"

#include <algorithm>
#include <memory>

namespace zelmora {

namespace {

void TrimLeadingSpaces(std::string& text)
{
    // For text of spaces alone the search gives npos, and min turns that into the full length, so
    // the text becomes empty.
    text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
}

}  // namespace

std::vector<TImportQuestion> TQuestionRecognizer::Recognize(const TRichData& source, const TImportProgress& progress)
{
    questions_.clear();
    target_ = nullptr;
    Walk(source, true, progress ? &progress : nullptr);
    target_ = nullptr;
    return std::move(questions_);
}

void TQuestionRecognizer::Walk(const TRichData& data, bool topLevel, const TImportProgress* progress)
{
    const auto& items = data.Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (progress && !(*progress)(static_cast<int>(i), static_cast<int>(items.size())))
            throw EImportCancelled();
        const TRichItem& item = items[i];
        switch (item.Kind) {
        case TRichItem::TKind::Text: TextItem(item, topLevel); break;
        case TRichItem::TKind::Picture: PictureItem(item); break;
        case TRichItem::TKind::Table: TableItem(item); break;
        }
    }
}

void TQuestionRecognizer::TextItem(const TRichItem& item, bool topLevel)
{
    std::string text = item.Text;
    int para = -1;
    if (item.StartsParagraph) {
        para = item.ParaStyle;
        if (topLevel) {
            TrimLeadingSpaces(text);
            const char mark = text.empty() ? '\0' : text.front();
            if (mark == '?' || mark == '=' || mark == '+' || mark == '.') {
                // One mark goes, then the spaces after it: ". ?x" becomes "?x" and stays plain
                // text, because mark is '.'.
                text.erase(0, 1);
                TrimLeadingSpaces(text);
            }
            if (mark == '?') {
                BeginQuestion();
            } else if (mark == '=' || mark == '+') {
                BeginAnswer(mark == '+');
                // With -1 the answer's first run takes the left style that TRichData::Add gives a
                // first item, whatever the source's alignment.
                para = -1;
            }
        }
    }
    if (target_ == nullptr || text.empty())
        return;
    TRichTextStyle style = item.Style;
    style.Size = RoundFontSize(style.Size);
    target_->AddText(std::move(text), style, para);
}

void TQuestionRecognizer::PictureItem(const TRichItem& item)
{
    if (target_ == nullptr)
        return;
    TRichItem copy;
    copy.Kind = TRichItem::TKind::Picture;
    copy.Picture = item.Picture;
    target_->Add(std::move(copy), item.StartsParagraph ? item.ParaStyle : -1);
}

void TQuestionRecognizer::TableItem(const TRichItem& item)
{
    if (target_ == nullptr)
        return;
    const TRichTable& source = *item.Table;
    auto table = std::make_shared<TRichTable>();
    table->Rows = source.Rows;
    table->Cols = source.Cols;
    table->Cells.resize(source.Cells.size());
    table->BorderWidth = table->CellBorderWidth = std::max(source.BorderWidth, source.CellBorderWidth);
    // The mean of both, rounded down: 3 and 6 give 4 in both directions.
    table->HSpacing = table->VSpacing = std::max(0, (source.VSpacing + source.HSpacing) / 2);
    table->CellPadding = source.CellPadding;
    table->Color = source.Color;
    table->Width = source.Width;

    TRichData* const outer = target_;
    for (int r = 0; r < source.Rows; ++r) {
        for (int c = 0; c < source.Cols; ++c) {
            const auto& from = source.Cell(r, c);
            if (!from)
                continue;
            TRichCell& cell = table->Cell(r, c).emplace();
            cell.Width = from->Width;
            cell.Height = from->Height;
            cell.VAlign = from->VAlign;
            cell.Color = from->Color;
            cell.ColSpan = from->ColSpan;
            cell.RowSpan = from->RowSpan;
            // The address stays valid through the nested walk because Cells got its full size
            // beforehand.
            target_ = &cell.Data;
            // Marks inside a cell are ordinary text, and progress counts top-level items, hence
            // false and null.
            Walk(from->Data, false, nullptr);
        }
    }
    target_ = outer;
    TRichItem copy;
    copy.Kind = TRichItem::TKind::Table;
    copy.Table = std::move(table);
    // ParaStyle is passed even when the item continues a paragraph, so a table starts a paragraph
    // of its own.
    target_->Add(std::move(copy), item.ParaStyle);
}

void TQuestionRecognizer::BeginQuestion()
{
    questions_.emplace_back();
    target_ = &questions_.back().Content;
}

void TQuestionRecognizer::BeginAnswer(bool right)
{
    if (questions_.empty())
        return;
    auto& answers = questions_.back().Answers;
    answers.push_back({right, {}});
    target_ = &answers.back().Content;
}

}  // namespace zelmora
