/*
 * Readies a run of the document and adds up its score. Prepare resets every question before any
 * section, because a section's draw passes over questions still marked Selected. ComputeResult
 * evaluates the sections and gathers their points and counts into the run state, taking the level
 * from the pager.
 */
#include "model/TestDoc.h"

namespace zelmora {

void TTestDoc::Clear()
{
    // Sections go before the questions, so no selection is left referring to a freed question.
    Sections.Clear();
    Questions.Clear();
    MarkProfiles.Clear();
    MarkProfile = nullptr;
    Abstract.clear();
    Messages.Clear();
    Name.clear();
    Author.clear();
    StopReason.clear();
    AnswerBuf.Clear();
    Running = false;
}

void TTestDoc::SeedDraws(std::uint64_t seed)
{
    // Questions and sections get the new engine only when the next Prepare hands it out, so
    // seeding belongs before the start of a run.
    draws_ = std::make_unique<Random>(seed);
}

void TTestDoc::RestDraws()
{
    if (draws_)
        draws_->Rest();
}

int TTestDoc::Prepare()
{
    if (Sections.Empty()) {
        // A test without sections runs as one section holding every question, shuffled.
        TSection& section = AddSection(-1);
        // RequestedCount stays at its default of 0, which draws the whole pool.
        for (int i = 0; i < Questions.Count(); ++i)
            section.BasePool.Indexes.Add(i);
    }
    Random& draws = draws_ ? *draws_ : Random::Instance();
    for (TQuestion& question : Questions) {
        question.DrawFrom(draws);
        question.Reset();
        question.Number = 0;
        question.Selected = false;
    }
    MarkProfile = MarkProfiles.Count() > 0 ? MarkProfiles.Items(0) : nullptr;
    int max = 0;
    // In document order, so an earlier section wins a question that several pools name.
    for (TSection& section : Sections) {
        section.DrawFrom(draws);
        section.Reset();
        section.MarkProfile = MarkProfile;
        max += section.Max;
    }
    AnsweredQuestions = 0;
    AnsweredSections = 0;
    Running = true;
    StopReason.clear();
    AnswerBuf.Clear();
    Prepared = true;
    PassTime = std::chrono::seconds(0);
    LeftTime = TimeLimit;
    for (TQuestion& question : Questions)
        question.ShowRight = ShowRight;
    return max;
}

TItemResult TTestDoc::ComputeResult()
{
    AnsweredQuestions = 0;
    AnsweredSections = 0;
    QuestionCount = 0;
    int current = 0;
    // StartTest evaluates once before a pager exists; the level is then automatic and only the
    // base parts enter QuestionCount.
    const int level = Pager ? Pager->CurrentLevel() : kAutoLevel;
    // Level changes since the preparation may have changed what the sections are worth.
    Max = 0;
    for (TSection& section : Sections) {
        section.Evaluate();
        Max += section.Max;
        AnsweredQuestions += section.AnsweredCount;
        QuestionCount += section.LevelQuestionCount(level);
        if (section.Answered)
            ++AnsweredSections;
        current += section.Current;
    }
    return {current, AnsweredSections == Sections.Count()};
}

}  // namespace zelmora
