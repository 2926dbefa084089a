#pragma once

#include "console/core/DataModule2.h"
#include "console/core/OpenedRecord.h"
#include "profiles/ViewProfile.h"

#include <array>
#include <string>
#include <vector>

namespace zelmora::console {

// What the view profile editor shows and saves: the name, the run mode, the three flags and the
// three option groups. Nothing reaches the folder before Save.
class TViewProfileEdit {
public:
    inline static const std::string kNewBase = "viewProfile";
    // The option groups as the editor's tree names them: during the run, at its end, the protocol.
    static constexpr std::array<const char*, 3> kGroupNames = {"Тестирование", "Завершение теста", "Протокол"};

    explicit TViewProfileEdit(TDataModule2& data) : data_(data) {}

    // As TMarkProfileEdit::LoadProfile; a file that does not read as a view profile (broken, or of
    // another root) is refused with Error, so that saving can never replace it with defaults.
    void LoadProfile(const std::string& fileName, bool copy);

    const std::string& FileName() const { return fileName_; }
    bool NameEnabled() const { return fileName_.empty(); }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // The index into the data layer's run mode names.
    int RunMode() const { return static_cast<int>(profile_.RunMode); }
    void SetRunMode(int index);
    bool AllowQuestionSkip() const { return profile_.AllowQuestionSkip; }
    void SetAllowQuestionSkip(bool on) { profile_.AllowQuestionSkip = on; }
    bool ShowResults() const { return profile_.ShowResults; }
    // The protocol is shown only with the results: turning them off turns it off.
    void SetShowResults(bool on);
    bool ShowReport() const { return profile_.ShowReport; }
    bool ShowReportEnabled() const { return profile_.ShowResults; }
    void SetShowReport(bool on);

    // The options of group 0, 1 or 2 (kGroupNames), in their order.
    const std::vector<TSOSetElement>& Options(int group) const;
    void SetOption(int group, int index, bool on);

    // As TMarkProfileEdit::Save.
    std::string Save();
    // After ERecordChanged: the next Save writes over the other console's change.
    void KeepOwnInput(const ERecordChanged& changed) { opened_.KeepOwnInput(changed); }

    const TViewProfile& Profile() const { return profile_; }

private:
    TSOViewSettings& Group(int group);

    TDataModule2& data_;
    TOpenedRecord opened_;
    std::string fileName_;
    std::string name_;
    TViewProfile profile_;
};

}  // namespace zelmora::console
