#include "model/TestDoc.h"

#include "model/ListOutManager.h"
#include "model/PageText.h"
#include "model/PageWriter.h"
#include "model/StepMsgOutManager.h"
#include "model/StepOutManager.h"

#include "platform/Errors.h"
#include "platform/NumberText.h"

#include <algorithm>

namespace zelmora {

namespace {

constexpr int kStepMode = 0;
constexpr int kListMode = 1;
constexpr int kStepMsgMode = 2;

// The pager of a display mode that StartTest has accepted.
std::unique_ptr<TOutManager> NewPager(int mode, TTestDoc& doc, int level)
{
    switch (mode) {
    case kListMode: return std::make_unique<TListOutManager>(&doc.Messages, level, &doc.Sections);
    case kStepMsgMode: return std::make_unique<TStepMsgOutManager>(&doc.Messages, level, &doc.Sections);
    default: return std::make_unique<TStepOutManager>(&doc.Messages, level, &doc.Sections);
    }
}

}  // namespace

void TTestDoc::StartTest(int mode, int level)
{
    // Checked before anything changes, so a refused start leaves the last run as it was.
    if (mode < kStepMode || mode > kStepMsgMode)
        throw Error("cannot start a run in display mode '" + std::to_string(mode) + "'");
    if (level < kAutoLevel || level > kMinimumLevel)
        throw Error("cannot start a run at level '" + std::to_string(level) + "'");
    Reset();
    Pager.reset();
    // Scored before the pager writes the first page, so that its section summary shows this run's
    // figures and mark rather than those of the last run.
    Evaluate();
    Pager = NewPager(mode, *this, level);
    StartTime = Clock::Instance().Now();
    Evaluate();
    BuildPage();
}

void TTestDoc::PostAnswer(std::string_view questionIndex, std::string answerId, std::string value)
{
    const int index = ParseInt(questionIndex);
    AnswerBuf.Add(index, std::move(answerId), XmlSafeText(value));
}

void TTestDoc::NextPage()
{
    if (!Running || !Pager)
        return;
    for (const TAnswerRec& record : AnswerBuf) {
        // Only questions of the current page take answers: a crafted post cannot answer ahead,
        // and an index outside the list cannot stall the run.
        if (record.QuestionIndex < 0 || record.QuestionIndex >= Questions.Count())
            continue;
        TQuestion& question = Questions.Items(record.QuestionIndex);
        if (Pager->OnPage(question))
            question.SetGivenValue(record.AnswerId, record.Value);
    }
    AnswerBuf.Clear();
    Evaluate();
    Pager->Next(false);
    BuildPage();
}

void TTestDoc::SkipPage()
{
    if (!Running || !Pager)
        return;
    AnswerBuf.Clear();
    Evaluate();
    Pager->Next(true);
    BuildPage();
}

void TTestDoc::BuildPage()
{
    if (!Pager)
        return;
    Page.clear();
    TPageWriter writer(Page);
    writer.Opening(Pager->ModeName());
    writer.Summary(*this);
    if (Pager->Finished())
        Stop("test-end");
    if (Running) {
        // One entry for the pager's part: a list page of a long test holds thousands of short lines,
        // and a copy of each would cost every running test an allocation per line.
        std::size_t size = 0;
        for (const std::string& line : Pager->Lines())
            size += line.size() + 1;
        std::string part;
        part.reserve(size);
        for (const std::string& line : Pager->Lines()) {
            part += line;
            part += '\n';
        }
        if (!part.empty()) {
            part.pop_back();
            Page.push_back(std::move(part));
        }
    }
    else
        writer.StopBlock(StopReason);
    writer.Closing();
}

void TTestDoc::BuildReport()
{
    if (!Prepared)
        return;
    for (TQuestion& question : Questions)
        question.ShowRight = ShowRight;
    Page.clear();
    TPageWriter writer(Page);
    writer.Opening("report");
    writer.Summary(*this);
    for (const TSection& section : Sections) {
        if (section.AnsweredCount <= 0)
            continue;
        writer.SectionOpening(section);
        for (const TQuestion& question : section.Selection)
            if (question.Answered)
                writer.Question(question, TAnswerForm::Output);
        writer.SectionClosing();
    }
    writer.Closing();
}

void TTestDoc::Stop(std::string reason)
{
    Running = false;
    StopReason = std::move(reason);
}

void TTestDoc::StopTest(std::string reason)
{
    if (!Running)
        return;
    Stop(std::move(reason));
    Evaluate();
    BuildPage();
}

void TTestDoc::RefreshPage() { BuildPage(); }

void TTestDoc::Tick()
{
    if (!Prepared || !Running)
        return;
    PassTime += std::chrono::seconds(1);
    if (TimeLimit.count() != 0 && LeftTime.count() > 0) {
        LeftTime = TimeLimit - PassTime;
        if (LeftTime.count() <= 0) {
            LeftTime = std::chrono::seconds(0);
            StopTest("time-out");
        }
    }
}

void TTestDoc::SetPassTime(std::chrono::seconds passed)
{
    if (!Prepared || !Running)
        return;
    PassTime = std::max(passed, std::chrono::seconds(0));
    if (TimeLimit.count() != 0)
        LeftTime = std::max(TimeLimit - PassTime, std::chrono::seconds(0));
}

}  // namespace zelmora
