#pragma once

#include "editor/import/ImportHtml.h"
#include "editor/import/QuestionRecognizer.h"

#include <string>
#include <vector>

namespace zelmora {

class TTestDoc;

// The HTML that enters the test for imported rich-text data: its lines through the editor's
// content filter, as the runs the filter keeps.
std::vector<std::string> ImportedHtml(const TRichData& data, const TPictureSaver& savePicture);

// Appends the checked questions to the test: multiple choice when more than one answer is right,
// else single choice; answer order shuffled; right answers rated 1, wrong ones 0. Returns how
// many questions were added.
int ImportQuestions(TTestDoc& doc, const std::vector<TImportQuestion>& questions, const TPictureSaver& savePicture,
                    const TImportProgress& progress = {});

}  // namespace zelmora
