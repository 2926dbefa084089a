/*
 * Holds one test's fields and participants between loading and saving. LoadTest prepares the
 * values to show, Appoint and Unappoint flip flags in participants_, and Save builds a record from
 * the dialog's fields and stores it together with the participants. key_ is -1 while the test is
 * new or a copy, and takes the stored key after a save, which Row then reports.
 */
#include "console/testdialogs/EditTest.h"

#include "console/core/TestDialogsData.h"

#include <algorithm>

namespace zelmora::console {

void TEditTest::LoadTest(int key, bool copy)
{
    // key_ decides where Save writes, while the parameter still names the original to read from.
    // Copying test 12 therefore reads 12 but saves under -1.
    key_ = copy ? -1 : key;
    levels_ = TDataModule2::GetLevelNames();
    markProfiles_ = module_.ProfileFolders().GetMarkProfileNames();
    viewProfiles_ = module_.ProfileFolders().GetViewProfileNames();
    loaded_ = Fields{};
    // A new test starts with the first name of each list, or an empty one when the list has none.
    const auto first = [](const std::vector<std::string>& names) { return names.empty() ? std::string() : names[0]; };
    loaded_.Level = first(levels_);
    loaded_.MarkProf = first(markProfiles_);
    loaded_.ViewProf = first(viewProfiles_);
    // Drops the record opened for an earlier showing; a new test or a copy has no stored record of
    // its own to compare with.
    opened_.Forget();
    if (key >= 0) {
        if (copy)
            module_.RequireRecord(TRecordKind::Test, key);
        else
            opened_.Open(module_, TRecordKind::Test, key);
        const TTestInfo test = module_.GetTest(key);
        loaded_.Name = copy ? module_.NewTestName(test.TestName) : test.TestName;
        loaded_.Folder = test.TestFile;
        // A stored name that the list no longer has becomes the list's first entry, as
        // SelectedIndex returns 0 for it. An empty list leaves the field empty.
        const auto pick = [](const std::vector<std::string>& names, const std::string& name, std::string& field) {
            const int index = SelectedIndex(names, name);
            if (index >= 0)
                field = names[static_cast<std::size_t>(index)];
        };
        pick(levels_, test.Level, loaded_.Level);
        pick(markProfiles_, test.MarkProf, loaded_.MarkProf);
        pick(viewProfiles_, test.ViewProf, loaded_.ViewProf);
        loaded_.Minutes = Minutes(test.TestTime);
        loaded_.Attempts = test.RunCount;
        loaded_.AutoRun = test.AutoRun;
    }
    // Read by the parameter and not by key_, so a copy starts with the original's participants.
    participants_ = module_.GetAppointments(key);
}

int TEditTest::SelectedIndex(const std::vector<std::string>& names, const std::string& name)
{
    if (names.empty())
        return -1;
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? 0 : static_cast<int>(found - names.begin());
}

int TEditTest::Minutes(std::chrono::seconds time)
{
    using namespace std::chrono;
    // The remainder drops whole days and the cast drops odd seconds: 25 h 30 min 40 s gives 90,
    // and exactly 24 h gives 0.
    return static_cast<int>(duration_cast<minutes>(time % days(1)).count());
}

void TEditTest::ChooseFolder(const std::optional<TStoredTest>& row, Fields& fields)
{
    if (!row) {
        fields.Folder.clear();
        return;
    }
    fields.Folder = row->Folder;
    if (fields.Name.empty())
        fields.Name = row->Name;
}

std::vector<TAppointRow> TEditTest::RowsWhere(bool appointed) const
{
    std::vector<TAppointRow> rows;
    for (std::size_t i = 0; i < participants_.size(); ++i) {
        const TAppointInfo& item = participants_[i];
        if (item.Appointed == appointed)
            rows.push_back({item.Caption, item.Kind == TAppointKind::User ? 0 : 1, i});
    }
    return rows;
}

std::vector<TAppointRow> TEditTest::Participants() const { return RowsWhere(true); }

std::vector<TAppointRow> TEditTest::Candidates() const { return RowsWhere(false); }

void TEditTest::Appoint(const std::vector<std::size_t>& indices)
{
    for (std::size_t index : indices)
        participants_.at(index).Appointed = true;
}

void TEditTest::Unappoint(const std::vector<std::size_t>& indices)
{
    for (std::size_t index : indices)
        participants_.at(index).Appointed = false;
}

std::string TEditTest::GetAppointText() const
{
    std::string text = "Нет";
    for (const TAppointInfo& item : participants_) {
        if (!item.Appointed)
            continue;
        if (item.Kind == TAppointKind::Everybody)
            return "Всем";
        // The loop goes on after an individual entry, because a later entry for everybody outranks
        // it.
        text = "Индивидуально";
    }
    return text;
}

void TEditTest::Save(const Fields& fields)
{
    TTestInfo test;
    test.TestName = fields.Name;
    test.TestFile = fields.Folder;
    test.Level = fields.Level;
    // Limits hold here whatever the caller passes: 1500 minutes are stored as 1400, and -5 as 0.
    test.TestTime = std::chrono::minutes(std::clamp(fields.Minutes, 0, kMaxMinutes));
    test.RunCount = std::clamp(fields.Attempts, 0, kMaxAttempts);
    test.MarkProf = fields.MarkProf;
    test.ViewProf = fields.ViewProf;
    test.AutoRun = fields.AutoRun;
    // key_ is assigned after the store call returns. If that call throws, a new test keeps -1 and
    // the next try is again a first save.
    opened_.Save(module_, [&] { key_ = SaveTestWithAppointments(module_, key_, test, participants_); });
    // Read back from the store, so that Row shows the title as it was stored.
    stored_ = module_.GetTest(key_);
}

}  // namespace zelmora::console
