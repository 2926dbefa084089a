#pragma once

#include "model/AnswerBuf.h"
#include "model/MarkProfileList.h"
#include "model/MessagesList.h"
#include "model/OutManager.h"
#include "model/Question.h"
#include "model/Section.h"
#include "model/TestObject.h"

#include "platform/Clock.h"
#include "platform/Random.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora {

// The in-memory test: questions, the sections that draw them, result messages, mark profiles and
// the state of one run. Items refer to one another by index; every editing operation below keeps
// those indexes exact.
class TTestDoc : public TTestObject {
public:
    TTestDoc() = default;

    TSectionList Sections;
    TQuestionList Questions;
    TMessagesList Messages;
    std::string Name;
    std::string Author;
    std::vector<std::string> Abstract;
    // The first profile is the run's.
    TMarkProfileList MarkProfiles;

    // Run state.
    // The lines of the last page built.
    std::vector<std::string> Page;
    // Posted answers not yet applied.
    TAnswerBuf AnswerBuf;
    // Null until a run starts.
    std::unique_ptr<TOutManager> Pager;
    // A run has been started since creation (also through Clear).
    bool Prepared = false;
    bool Running = false;
    // Names the element of the stop block: "test-end", "user-stop" or "time-out".
    std::string StopReason;
    TimePoint StartTime{};
    // 0 means no limit.
    std::chrono::seconds TimeLimit{0};
    std::chrono::seconds PassTime{0};
    std::chrono::seconds LeftTime{0};
    int AnsweredQuestions = 0;
    // The run's questions at the current level.
    int QuestionCount = 0;
    int AnsweredSections = 0;
    // Copied into every question by Prepare and BuildReport.
    bool ShowRight = false;

    // The draws of the runs to come (answer orders, pools, adaptive levels) come from an engine of
    // the document's own seeded so, instead of the programs' one: a run started again with the
    // same seed and given the same moves is the same run.
    void SeedDraws(std::uint64_t seed);
    // Between the run's commands its draw engine keeps only the seed and how far the draws went
    // (Random::Rest): thousands of runs at once need not each hold an engine's state.
    void RestDraws();

    // Editing. Question and section indexes run from 0; -1 appends. An index outside the list
    // raises EListError.

    // Null (and nothing changed) for a kind code the registry does not know.
    TQuestion* AddQuestion(int kindCode, int index);
    TSection& AddSection(int index);
    // The caller sets the message's TargetKind.
    TTestMessage& AddMessage(int index);
    // A new empty question of the kind in place of the old one; pools and message targets now name
    // it. Null (and nothing changed) for an unknown kind code.
    TQuestion* ReplaceQuestion(int index, int kindCode);
    TSection& ReplaceSection(int index);
    TTestMessage& ReplaceMessage(int index);
    void DeleteQuestion(int index);
    void DeleteSection(int index);
    void DeleteMessage(int index);
    // Empties the test. The pager, the last page, Prepared, TimeLimit and ShowRight stay.
    void Clear();

    // Readies a run: the automatic section when there is none, answer orders, draws, the mark
    // profile and the clocks. Returns the sum of the sections' Max.
    int Prepare() override;
    TItemResult ComputeResult() override;

    // Run operations; they live with the pagers and the page builder.

    // Mode 0 step, 1 list, 2 stepmsg; level -1 automatic or 0..2. Prepares a fresh run and builds
    // its first page; anything else raises Error before the last run is touched.
    void StartTest(int mode, int level);
    // Buffers an answer until the next NEXT; raises EConvertError when the index is no integer.
    // The value keeps only what an XML page can carry.
    void PostAnswer(std::string_view questionIndex, std::string answerId, std::string value);
    // Applies the buffered answers to the questions on the current page (others are ignored),
    // moves on and builds the page. Does nothing unless a run is going.
    void NextPage();
    // Drops the buffered answers and moves on. Does nothing unless a run is going.
    void SkipPage();
    // The current page of the run, or its stop page once it has ended; nothing before a start.
    void BuildPage();
    // The report page of what was answered; nothing before a start.
    void BuildReport();
    void Stop(std::string reason);
    // Only while the run goes: "user-stop" when the examinee ends it, "time-out" from Tick.
    void StopTest(std::string reason);
    // Builds the run's page again after a report took its place.
    void RefreshPage();
    // One second of a running run; at the time limit the run stops with "time-out".
    void Tick();
    // The time a running run has taken, measured by its owner; LeftTime follows, never below zero.
    // Nothing stops here: the owner decides when a run is out of time.
    void SetPassTime(std::chrono::seconds passed);

private:
    // Drops a question that is about to go from every section's selection.
    void ForgetSelected(const TQuestion& question);

    std::unique_ptr<Random> draws_;
};

}  // namespace zelmora
