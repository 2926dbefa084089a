#pragma once

#include "console/core/ConsoleRecords.h"
#include "console/core/DataModule2.h"
#include "console/core/OpenedRecord.h"
#include "console/storage/TestStore.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace zelmora::console {

// One row of a participant list: the entry's caption and icon, and its place in the dialog's list.
struct TAppointRow {
    std::string Caption;
    int Icon = 0;  // 1 for everybody and groups, 0 for users
    std::size_t Index = 0;
};

// What the test dialog shows and stores: one test's fields and its participants, from LoadTest to
// Save; nothing is written before Save.
class TEditTest {
public:
    static constexpr int kMaxMinutes = 1400;
    static constexpr int kMaxAttempts = 100;

    // The edits as the dialog shows and returns them; the profiles and the level by their names.
    struct Fields {
        std::string Name;
        std::string Folder;
        std::string Level;
        int Minutes = 0;
        int Attempts = 0;
        std::string MarkProf;
        std::string ViewProf;
        bool AutoRun = false;
    };

    explicit TEditTest(TDataModule2& module) : module_(module) {}

    // Prepares a showing of the test `key`, or of a new one for -1; a copy is stored as a new test
    // under a free name made from the original's.
    void LoadTest(int key, bool copy);
    int Key() const { return key_; }
    const Fields& Loaded() const { return loaded_; }
    const std::vector<std::string>& LevelNames() const { return levels_; }
    const std::vector<std::string>& MarkProfiles() const { return markProfiles_; }
    const std::vector<std::string>& ViewProfiles() const { return viewProfiles_; }
    // The entry of `names` a list selects for `name`: its own, else the first; -1 for an empty list.
    static int SelectedIndex(const std::vector<std::string>& names, const std::string& name);

    // The minutes of a time limit; whole days do not count.
    static int Minutes(std::chrono::seconds time);

    // After the folder chooser: its row, or nothing when no row was selected. A title is taken only
    // while no name is typed.
    static void ChooseFolder(const std::optional<TStoredTest>& row, Fields& fields);

    // The appointed entries, and those that may still be appointed.
    std::vector<TAppointRow> Participants() const;
    std::vector<TAppointRow> Candidates() const;
    void Appoint(const std::vector<std::size_t>& indices);
    void Unappoint(const std::vector<std::size_t>& indices);
    // "Нет", "Индивидуально" or, once everybody is among the participants, "Всем".
    std::string GetAppointText() const;

    // Stores the test and its participants as one change; the new key once a new test is stored.
    // A refusal raises with the message to show, and everything stays as it was for another try.
    // A test another console changed since LoadTest raises ERecordChanged and is not written.
    void Save(const Fields& fields);
    // After ERecordChanged: the next Save writes over the other console's change.
    void KeepOwnInput(const ERecordChanged& changed) { opened_.KeepOwnInput(changed); }
    // The main window's row of the test last stored.
    TTestRow Row() const { return {key_, stored_.TestName, GetAppointText()}; }

private:
    std::vector<TAppointRow> RowsWhere(bool appointed) const;

    TDataModule2& module_;
    int key_ = -1;
    Fields loaded_;
    TTestInfo stored_;
    std::vector<std::string> levels_;
    std::vector<std::string> markProfiles_;
    std::vector<std::string> viewProfiles_;
    TAppointsList participants_;
    TOpenedRecord opened_;
};

}  // namespace zelmora::console
