#pragma once

#include "console/core/DataModule2.h"
#include "console/settings/ResultsFilter.h"

#include "platform/Clock.h"

#include <string>
#include <vector>

namespace zelmora::console {

// The results filter as its dialog edits it: the three choices, the keys chosen and the names shown.
class TFilterEdit {
public:
    enum class TDates { Any, Recent, Range };
    enum class TUse { Any, User, Group };

    static constexpr int kMaxCount = 32760;
    static const std::vector<std::string>& Units();  // "Минут" ... "Лет", by DateMode
    static constexpr const char* kCaption = "Фильтр";

    // What of the dialog can be changed under the present choices.
    struct TControls {
        bool Count = false;    // the count and its units
        bool Range = false;    // the four date and time pickers
        bool UseName = false;  // the participant's name and its chooser
        bool TestName = false;
    };

    explicit TFilterEdit(TDataModule2& module) : module_(module) {}

    // Takes the filter's state; the window of dates is the one the filter works out now.
    void LoadFilter(TRFilter& filter);
    void StoreFilter(TRFilter& filter) const;

    // A switch between user and group forgets the one chosen: its key means nothing to the other kind.
    void SetUse(TUse use);
    // A chooser's answer: key -1 when nothing was chosen.
    void ChooseUse(int key, const std::string& name);
    void ChooseTest(int key, const std::string& name);

    TControls UpdateControls() const;
    // The message that keeps the dialog open on OK, empty when the filter can be stored.
    std::string Refusal() const;

    TDates Dates = TDates::Any;
    int Count = 0;
    int Unit = 0;
    TimePoint From;
    TimePoint To;
    TUse Use = TUse::Any;
    bool ByTest = false;

    int ChosenUseKey() const { return chosenUseKey_; }
    int ChosenTestKey() const { return chosenTestKey_; }
    const std::string& UseName() const { return useName_; }
    const std::string& TestName() const { return testName_; }

private:
    TDataModule2& module_;
    int chosenUseKey_ = -1;
    int keyMode_ = 0;  // whether chosenUseKey_ is a user (0) or a group (1)
    int chosenTestKey_ = -1;
    std::string useName_;
    std::string testName_;
};

}  // namespace zelmora::console
