/*
 * Turns the checked questions of a recognised document into questions of a test, in two passes.
 * The first asks the progress callback, converts content through HtmlLines and the HTML filter,
 * and collects plain strings without touching the test; the second adds the questions to it.
 * ImportedHtml serves both question text and answer text.
 */
#include "editor/import/QuestionImport.h"

#include "editor/htmlfilter/SXHTMLFilter.h"
#include "model/TestDoc.h"

#include <algorithm>

namespace zelmora {

std::vector<std::string> ImportedHtml(const TRichData& data, const TPictureSaver& savePicture)
{
    std::string html;
    for (const std::string& line : HtmlLines(data, savePicture))
        html += line;
    TSXHTMLFilter& filter = HTMLFilter();
    filter.Filter(html);
    std::vector<std::string> runs;
    // Items of other kinds are left out, and the texts are copied, so the result does not depend
    // on the filter's Content afterwards.
    for (const TSXContentItem& item : filter.Content.All())
        if (item.Kind == TSXContentItem::kHtml)
            runs.push_back(item.Text);
    return runs;
}

int ImportQuestions(TTestDoc& doc, const std::vector<TImportQuestion>& questions, const TPictureSaver& savePicture,
                    const TImportProgress& progress)
{
    // Everything is built before the test changes, so a failure or a stop leaves the test as it was.
    struct TBuilt {
        int Kind = kSingleKind;
        std::vector<std::string> Content;
        std::vector<std::pair<int, std::string>> Answers;
    };
    std::vector<TBuilt> built;
    const int total = static_cast<int>(questions.size());
    for (int i = 0; i < total; ++i) {
        // Asked before the Checked test, so i and total count unchecked questions too.
        if (progress && !progress(i, total))
            throw EImportCancelled();
        const TImportQuestion& question = questions[static_cast<std::size_t>(i)];
        if (!question.Checked)
            continue;
        TBuilt one;
        const auto rights = std::count_if(question.Answers.begin(), question.Answers.end(),
                                          [](const TImportAnswer& answer) { return answer.Right; });
        // A question with no right answer at all also ends up single choice, since rights is 0.
        one.Kind = rights > 1 ? kCheckKind : kSingleKind;
        one.Content = ImportedHtml(question.Content, savePicture);
        for (const TImportAnswer& answer : question.Answers) {
            std::string text;
            // An answer holds one string, so its runs are joined without a separator, while a
            // question keeps them as lines.
            for (const std::string& run : ImportedHtml(answer.Content, savePicture))
                text += run;
            one.Answers.emplace_back(answer.Right ? 1 : 0, std::move(text));
        }
        built.push_back(std::move(one));
    }
    for (TBuilt& one : built) {
        TQuestion* question = doc.AddQuestion(one.Kind, -1);
        if (question == nullptr)
            throw Error("cannot add question '" + std::to_string(one.Kind) + "'");
        question->Shuffle = true;
        question->Content.AddLines(one.Content);
        for (auto& [rating, text] : one.Answers) {
            TAnswer& answer = question->AddAnswer();
            answer.Rating = rating;
            answer.Text = std::move(text);
        }
    }
    return static_cast<int>(built.size());
}

}  // namespace zelmora
