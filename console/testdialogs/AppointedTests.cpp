/*
 * Keeps one owner's tests in memory while they are edited. LoadFor fills tests_, Add and Remove
 * change its entries in place, and Save hands the whole list back to the data module under the
 * owner's key and kind. Rows and Candidates give out positions in tests_, and these come back as
 * the indices to change, so they hold until the next load.
 */
#include "console/testdialogs/AppointedTests.h"

#include <algorithm>

namespace zelmora::console {

namespace {

std::string KindText(TAppointKind kind)
{
    switch (kind) {
    case TAppointKind::Everybody: return "Всем";
    case TAppointKind::Group: return "Группе";
    case TAppointKind::User: return "Пользователю";
    }
    return {};
}

}  // namespace

void TAppointedTests::LoadFor(int key, bool isUser)
{
    tests_.clear();
    ownerKey_ = key;
    // Opened before the reads below, so that another console's change landing between them still
    // counts as later than the opening.
    opened_.Open(module_, isUser ? TRecordKind::UserTests : TRecordKind::GroupTests, key);
    if (isUser) {
        const TUserInfo user = module_.GetUser(key);
        title_ = Fio(user.LastName, user.FirstName, user.Patronymic) + " (" + user.SysLogin + "):";
        tests_ = module_.GetUserTests(key);
        ownerKind_ = TAppointKind::User;
    } else {
        title_ = module_.GetGroup(key).GrName + ":";
        tests_ = module_.GetGroupTests(key);
        ownerKind_ = TAppointKind::Group;
    }
}

std::vector<TAppointedRow> TAppointedTests::Rows() const
{
    std::vector<TAppointedRow> rows;
    for (std::size_t i = 0; i < tests_.size(); ++i) {
        if (tests_[i].Appointed)
            rows.push_back({tests_[i].Caption, KindText(tests_[i].Kind), i});
    }
    return rows;
}

bool TAppointedTests::HasTest(int testId) const
{
    return std::any_of(tests_.begin(), tests_.end(),
                       [&](const TAppointInfo& item) { return item.Appointed && item.Id == testId; });
}

std::vector<TAppointRow> TAppointedTests::Candidates() const
{
    std::vector<TAppointRow> rows;
    std::vector<int> listed;
    for (std::size_t i = 0; i < tests_.size(); ++i) {
        const TAppointInfo& item = tests_[i];
        // A test can stand in the list under several kinds. One appointed through any entry is
        // left out, and otherwise its first entry speaks for the rest: unappointed entries of test
        // 7 at positions 2 and 5 give one row with Index 2.
        if (item.Appointed || HasTest(item.Id) || std::find(listed.begin(), listed.end(), item.Id) != listed.end())
            continue;
        listed.push_back(item.Id);
        rows.push_back({item.Caption, 2, i});
    }
    return rows;
}

void TAppointedTests::Add(const std::vector<std::size_t>& indices)
{
    for (std::size_t index : indices) {
        TAppointInfo& item = tests_.at(index);
        item.Appointed = true;
        // The entry may have been listed under another kind; with the owner's own kind,
        // RemovalTouchesOthers no longer counts it.
        item.Kind = ownerKind_;
    }
}

bool TAppointedTests::RemovalTouchesOthers(const std::vector<std::size_t>& indices) const
{
    return std::any_of(indices.begin(), indices.end(),
                       [&](std::size_t index) { return tests_.at(index).Kind != ownerKind_; });
}

void TAppointedTests::Remove(const std::vector<std::size_t>& indices)
{
    // The entry stays in place with its flag cleared, so other indices keep their meaning and Save
    // still passes it on.
    for (std::size_t index : indices)
        tests_.at(index).Appointed = false;
}

void TAppointedTests::Save()
{
    opened_.Save(module_, [&] {
        if (ownerKind_ == TAppointKind::User)
            module_.SaveUserTests(ownerKey_, tests_);
        else
            module_.SaveGroupTests(ownerKey_, tests_);
    });
}

}  // namespace zelmora::console
