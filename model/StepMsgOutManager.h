#pragma once

#include "model/StepOutManager.h"

namespace zelmora {

// The "stepmsg" pager: the step pager with result messages in between. After an answered
// question comes the best message for it, then, when its section is complete, the best message
// for the section, then the next question.
class TStepMsgOutManager : public TStepOutManager {
public:
    // Builds the first page.
    TStepMsgOutManager(TMessagesList* messages, int level, TSectionList* sections);

    std::string_view ModeName() const override { return "stepmsg"; }

protected:
    bool NextPage(std::vector<std::string>& lines, bool skip) override;
    void SectionEntered() override { sectionMessageShown_ = false; }
    void QuestionPageWriting() override { questionMessageShown_ = false; }

private:
    bool questionMessageShown_ = false;
    bool sectionMessageShown_ = false;
};

}  // namespace zelmora
