#pragma once

#include "editor/import/RichData.h"
#include "platform/Errors.h"

#include <functional>
#include <vector>

namespace zelmora {

struct TImportAnswer {
    bool Right = false;
    TRichData Content;
};

// One recognised question with its answers, as the preview shows it and the import writes it.
struct TImportQuestion {
    TRichData Content;
    std::vector<TImportAnswer> Answers;
    bool Checked = false;
};

// Raised when the person stops a long import.
class EImportCancelled : public Error {
public:
    EImportCancelled() : Error("Импорт прерван") {}
};

// Called before each item of the source's top level with the items done and their total; false
// stops the import with EImportCancelled.
using TImportProgress = std::function<bool(int done, int total)>;

// Finds questions and answers in a document by the mark that begins each top-level paragraph:
// "?" a question, "=" a wrong answer, "+" a right answer, "." none (so a paragraph can begin with
// a mark character). Unmarked paragraphs, pictures and tables continue the item begun last; what
// comes before the first question is dropped. Text keeps its formatting, its size rounded to the
// HTML font sizes.
class TQuestionRecognizer {
public:
    std::vector<TImportQuestion> Recognize(const TRichData& source, const TImportProgress& progress = {});

private:
    void Walk(const TRichData& data, bool topLevel, const TImportProgress* progress);
    void TextItem(const TRichItem& item, bool topLevel);
    void PictureItem(const TRichItem& item);
    void TableItem(const TRichItem& item);
    void BeginQuestion();
    void BeginAnswer(bool right);

    std::vector<TImportQuestion> questions_;
    TRichData* target_ = nullptr;
};

}  // namespace zelmora
