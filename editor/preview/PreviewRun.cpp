/*
 * Drives a test document through a preview run, holding just the chosen mode, the level and
 * whether sections existed beforehand; pages and answers stay in the document. Show comes before
 * the first Reload, and Close after the last.
 */
#include "editor/preview/PreviewRun.h"

#include "model/TestDoc.h"

namespace zelmora::editor {

namespace {

constexpr int kModeCount = 3;
constexpr int kLevelChoiceCount = 4;

int InRange(int value, int count) { return value >= 0 && value < count ? value : 0; }

}  // namespace

TPreviewRun::TPreviewRun(TTestDoc& document, int runMode, int runLevel)
    : document_(document), mode_(InRange(runMode, kModeCount)), level_(InRange(runLevel, kLevelChoiceCount))
{
}

int TPreviewRun::DocumentLevel(int levelChoice)
{
    return levelChoice <= 0 || levelChoice >= kLevelChoiceCount ? -1 : kLevelChoiceCount - 1 - levelChoice;
}

void TPreviewRun::Choose(int mode, int levelChoice)
{
    mode_ = InRange(mode, kModeCount);
    level_ = InRange(levelChoice, kLevelChoiceCount);
}

void TPreviewRun::Show() { hadSections_ = document_.Sections.Count() > 0; }

void TPreviewRun::Reload()
{
    // Set before the document builds its page, so the right answers shown by an earlier Report do
    // not carry over.
    document_.ShowRight = false;
    document_.StartTest(mode_, DocumentLevel(level_));
}

void TPreviewRun::Report()
{
    document_.ShowRight = true;
    document_.BuildReport();
}

bool TPreviewRun::HandlePost(const TPost& post)
{
    // Answers go in before the command, so a move to the next page counts those from the same
    // post. Without a command they wait in the document.
    for (const TPostedAnswer& answer : post.Answers)
        document_.PostAnswer(answer.Question, answer.Answer, answer.Value);
    switch (post.Command) {
    case TPageCommand::Next:
        document_.NextPage();
        return true;
    case TPageCommand::Skip:
        document_.SkipPage();
        return true;
    case TPageCommand::None:
        break;
    }
    return false;
}

void TPreviewRun::Close()
{
    if (!hadSections_)
        document_.Sections.Clear();
}

const std::vector<std::string>& TPreviewRun::Page() const { return document_.Page; }

}  // namespace zelmora::editor
