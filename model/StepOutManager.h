#pragma once

#include "model/OutManager.h"

namespace zelmora {

class TQuestion;
class TSection;

// The "step" pager: one question a page, section by section. A question answered or skipped
// gives way to the next open one of its section; a finished section gives way to the next, whose
// level follows the finished one's result when the run's level is automatic.
class TStepOutManager : public TOutManager {
public:
    // Builds the first page.
    TStepOutManager(TMessagesList* messages, int level, TSectionList* sections);

    // The current section's level; past the last section, the last one's.
    int CurrentLevel() const override;
    std::string_view ModeName() const override { return "step"; }

protected:
    // For pagers that add pages of their own: builds no page yet.
    struct DeferFirstPage {};
    TStepOutManager(TMessagesList* messages, int level, TSectionList* sections, DeferFirstPage);

    bool FirstPage(std::vector<std::string>& lines) override;
    bool NextPage(std::vector<std::string>& lines, bool skip) override;

    // The section and question of the current page; null once the pager is past the last section.
    TSection* CurrentSection() const;
    TQuestion* CurrentQuestion() const;

    // Called when the pager enters a section and before it writes a question page.
    virtual void SectionEntered() {}
    virtual void QuestionPageWriting() {}

private:
    // Moves to the next section that has questions at the level that `resultClass` gives; false
    // past the last one.
    bool EnterNextSection(int resultClass);
    // Moves to the next open question, leaving sections that have none; false past the last one.
    bool MoveToOpenQuestion();

    int sectionIndex_ = 0;
    int position_ = 0;
    int counter_ = 0;
};

}  // namespace zelmora
