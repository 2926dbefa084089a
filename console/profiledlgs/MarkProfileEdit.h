#pragma once

#include "console/core/DataModule2.h"
#include "console/core/OpenedRecord.h"
#include "model/MarkProfile.h"

#include <string>
#include <vector>

namespace zelmora::console {

// What the mark profile editor shows and saves: the name, the default mark and the thresholds in
// their stored order. Nothing reaches the folder before Save.
class TMarkProfileEdit {
public:
    inline static const std::string kNewBase = "markProfile";

    explicit TMarkProfileEdit(TDataModule2& data) : data_(data) {}

    // Prepares a new profile (empty file name), a copy of a stored one under a free name, or a change of
    // a stored one under its own name. Raises Error when the file holds no mark profile; nothing is
    // shown then.
    void LoadProfile(const std::string& fileName, bool copy);

    const std::string& FileName() const { return fileName_; }
    // A stored profile keeps its file name, so its name is not edited.
    bool NameEnabled() const { return fileName_.empty(); }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& DefaultMark() const { return defaultMark_; }
    void SetDefaultMark(std::string mark) { defaultMark_ = std::move(mark); }

    // Rows are kept as entered: neither sorted nor checked for repeats.
    const std::vector<TMarkElement>& Rows() const { return rows_; }
    void AddRow(int threshold, std::string mark);
    void SetRow(int index, int threshold, std::string mark);
    void DeleteRow(int index);
    // A new row proposes this percentage.
    static constexpr int kNewThreshold = 10;

    // Writes the profile (a new file, or over the stored one) and returns its file name, which
    // FileName holds from then on. Raises Error with the refusal; nothing is written then.
    std::string Save();
    // After ERecordChanged: the next Save writes over the other console's change.
    void KeepOwnInput(const ERecordChanged& changed) { opened_.KeepOwnInput(changed); }

private:
    TDataModule2& data_;
    TOpenedRecord opened_;
    std::string fileName_;
    std::string name_;
    std::string defaultMark_;
    std::vector<TMarkElement> rows_;
};

// The file name less its extension, as the editors show it.
std::string ProfileNameOf(const std::string& fileName);

// The user's message when a chosen file holds no profile of the kind; the file stays as it is.
std::string NotAProfileMessage(const std::string& fileName, bool view);

}  // namespace zelmora::console
