/*
 * Carries the list of questions from loading to import. Loading replaces the list, the check calls
 * set flags in it, and importing hands it over with those flags. Both long operations hold the
 * busy flag, because their progress callbacks run the caller's code, which may call back in.
 */
#include "editor/import/ImportSession.h"

#include "editor/import/ImportSource.h"
#include "editor/import/PictureFiles.h"

#include <algorithm>

namespace zelmora {

namespace {

// Holds the session busy for one import, whatever way it ends.
class TBusyScope {
public:
    explicit TBusyScope(bool& busy) : busy_(busy) { busy_ = true; }
    // A copy would clear the flag in its destructor while the import still runs.
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;
    ~TBusyScope() { busy_ = false; }

private:
    bool& busy_;
};

}  // namespace

const std::vector<std::string>& TImportSession::NoQuestionsText()
{
    static const std::vector<std::string> text{
        "Не удается выделить вопросы в исходном документе. Вероятно, исходный документ не был "
        "предварительно размечен.",
        "",
        "Подробные разъяснения по подготовке текстовых документов к импорту содержатся в справке к программе."};
    return text;
}

bool TImportSession::LoadDocument(const std::filesystem::path& file, const TImportProgress& progress)
{
    if (busy_)
        return false;
    TBusyScope busy(busy_);
    questions_.clear();
    const TRichData source = LoadImportSource(file);
    questions_ = TQuestionRecognizer().Recognize(source, progress);
    return true;
}

void TImportSession::SetChecked(int index, bool checked)
{
    // An index outside the list is ignored.
    if (index >= 0 && index < static_cast<int>(questions_.size()))
        questions_[static_cast<std::size_t>(index)].Checked = checked;
}

void TImportSession::CheckAll(bool checked)
{
    for (TImportQuestion& question : questions_)
        question.Checked = checked;
}

bool TImportSession::AnyChecked() const
{
    return std::any_of(questions_.begin(), questions_.end(), [](const auto& q) { return q.Checked; });
}

// The pointers refer into `questions_` and no longer hold once another document is loaded.
std::vector<const TImportQuestion*> TImportSession::ChosenQuestions() const
{
    std::vector<const TImportQuestion*> chosen;
    for (const TImportQuestion& question : questions_)
        if (question.Checked)
            chosen.push_back(&question);
    return chosen;
}

int TImportSession::ImportSelected(TTestDoc& doc, const std::filesystem::path& pictureFolder,
                                   const TImportProgress& progress)
{
    if (busy_)
        return -1;
    TBusyScope busy(busy_);
    // The whole list goes over with its flags, not just the chosen questions. The saver hands back
    // a bare file name without `pictureFolder`.
    return ImportQuestions(
        doc, questions_, [&](const TRichPicture& picture) { return SavePicture(picture, pictureFolder); },
        progress);
}

}  // namespace zelmora
