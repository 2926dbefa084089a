#pragma once

#include "editor/import/QuestionImport.h"
#include "editor/import/QuestionRecognizer.h"

#include <filesystem>
#include <string>
#include <vector>

namespace zelmora {

class TTestDoc;

// What the import dialog decides: the questions found in the last document, which of them are
// checked, what the buttons allow, and the import itself. One import runs at a time; a call made
// while one runs (from its progress callback) is refused.
class TImportSession {
public:
    // The preview text when no question was found, one paragraph per line.
    static const std::vector<std::string>& NoQuestionsText();

    // Loads and recognises `file`; false (nothing changed) while another import runs. The previous
    // questions are dropped first, also when loading fails or is stopped (the error is raised).
    bool LoadDocument(const std::filesystem::path& file, const TImportProgress& progress = {});

    const std::vector<TImportQuestion>& Questions() const { return questions_; }
    void SetChecked(int index, bool checked);
    void CheckAll(bool checked);
    bool Busy() const { return busy_; }

    bool CanCheckAll() const { return !busy_ && !questions_.empty(); }
    bool CanUncheckAll() const { return !busy_ && AnyChecked(); }
    bool CanImport() const { return !busy_ && AnyChecked(); }

    // The checked questions in order.
    std::vector<const TImportQuestion*> ChosenQuestions() const;
    // Appends the checked questions to `doc`, pictures into `pictureFolder`; -1 while another
    // import runs, else the number of questions added.
    int ImportSelected(TTestDoc& doc, const std::filesystem::path& pictureFolder,
                       const TImportProgress& progress = {});

private:
    bool AnyChecked() const;

    std::vector<TImportQuestion> questions_;
    bool busy_ = false;
};

}  // namespace zelmora
