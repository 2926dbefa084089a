/*
 * Walks the sections' selections and writes one question a page. sectionIndex_ and position_ name
 * the current question; NextPage writes it again while it is neither answered nor skipped, and
 * otherwise moves on through EnterNextSection and MoveToOpenQuestion first. The Answered states
 * are read as they stand, so the answers must be evaluated before the next page is asked for.
 */
#include "model/StepOutManager.h"

#include "model/PageWriter.h"
#include "model/Section.h"

namespace zelmora {

TStepOutManager::TStepOutManager(TMessagesList* messages, int level, TSectionList* sections)
    : TOutManager(messages, level, sections)
{
    First();
}

TStepOutManager::TStepOutManager(TMessagesList* messages, int level, TSectionList* sections, DeferFirstPage)
    : TOutManager(messages, level, sections)
{
}

int TStepOutManager::CurrentLevel() const
{
    if (Sections().Empty())
        return kMaximumLevel;
    const int last = Sections().Count() - 1;
    return Sections().Items(sectionIndex_ < last ? sectionIndex_ : last).Level;
}

TSection* TStepOutManager::CurrentSection() const
{
    if (sectionIndex_ < 0 || sectionIndex_ >= Sections().Count())
        return nullptr;
    return &Sections().Items(sectionIndex_);
}

TQuestion* TStepOutManager::CurrentQuestion() const
{
    TSection* section = CurrentSection();
    if (!section || position_ < 0 || position_ >= section->Selection.Count())
        return nullptr;
    return &section->Selection.Items(position_);
}

bool TStepOutManager::FirstPage(std::vector<std::string>& lines)
{
    sectionIndex_ = 0;
    position_ = 0;
    counter_ = 0;
    if (Sections().Empty())
        return false;
    TSection& first = Sections().Items(0);
    // Comes before the emptiness check, because a change of level redraws part of the selection.
    first.SetLevel(Level());
    // An empty first section ends the run at once, whatever the later sections hold.
    if (first.Selection.Empty())
        return false;
    SectionEntered();
    return NextPage(lines, false);
}

bool TStepOutManager::NextPage(std::vector<std::string>& lines, bool skip)
{
    TSection* section = CurrentSection();
    TQuestion* question = CurrentQuestion();
    if (!section || !question)
        return false;
    const bool answered = question->Answered;
    if (skip || answered) {
        if (answered && section->Answered && !EnterNextSection(section->ResultClass()))
            return false;
        if (!MoveToOpenQuestion())
            return false;
    }
    QuestionPageWriting();
    TPageWriter writer(lines);
    // The move above may have entered another section, so section and question are looked up
    // afresh.
    section = CurrentSection();
    writer.SectionOpening(*section);
    PutQuestion(*CurrentQuestion(), counter_, lines);
    writer.SectionClosing();
    return true;
}

bool TStepOutManager::EnterNextSection(int resultClass)
{
    // Fixed before the loop: sections passed over as empty do not alter the level. The value must
    // be one that SetLevel accepts.
    const int level = Level() == kAutoLevel ? resultClass : Level();
    for (;;) {
        ++sectionIndex_;
        if (sectionIndex_ >= Sections().Count())
            return false;
        TSection& section = Sections().Items(sectionIndex_);
        section.SetLevel(level);
        if (!section.Selection.Empty())
            break;
    }
    // Makes the first step of MoveToOpenQuestion land on position 0.
    position_ = -1;
    SectionEntered();
    return true;
}

bool TStepOutManager::MoveToOpenQuestion()
{
    for (;;) {
        TSection& section = *CurrentSection();
        const int count = section.Selection.Count();
        // One full turn at most: a section whose questions were all answered before it was
        // entered has nothing to show and counts as finished.
        for (int turn = 0; turn < count; ++turn) {
            // Wraps round, so skipped questions come back: in a section of 3, position 2 is
            // followed by (2 + 1) % 3 = 0. The last turn tests the starting position itself, so a
            // skipped question that is the only open one is shown again.
            position_ = (position_ + 1) % count;
            if (!section.Selection.Items(position_).Answered)
                return true;
        }
        // Each pass raises sectionIndex_, which ends the outer loop at the latest after the last
        // section.
        if (!EnterNextSection(section.ResultClass()))
            return false;
    }
}

}  // namespace zelmora
