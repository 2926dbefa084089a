#pragma once

#include "console/core/ConsoleRecords.h"
#include "console/core/DataModule2.h"
#include "console/core/OpenedRecord.h"
#include "console/testdialogs/EditTest.h"

#include <cstddef>
#include <string>
#include <vector>

namespace zelmora::console {

// One row of the appointed-tests list: the test, how it is appointed, its place in the list.
struct TAppointedRow {
    std::string Caption;
    std::string Appointed;  // "Всем", "Группе" or "Пользователю"
    std::size_t Index = 0;
};

// The tests of one user or one group as the appointed-tests dialog edits them, from LoadFor to
// Save; nothing is written before Save.
class TAppointedTests {
public:
    inline static const std::string kQuestionCaption = "Wardenry";
    inline static const std::string kOthersLoseText =
        "Некоторые тесты будут отменены и для других пользователей/групп.\r\nПродолжить?";

    explicit TAppointedTests(TDataModule2& module) : module_(module) {}

    void LoadFor(int key, bool isUser);
    // LoadFor of the same owner again.
    void Reload() { LoadFor(ownerKey_, ownerKind_ == TAppointKind::User); }
    TAppointKind OwnerKind() const { return ownerKind_; }
    int OwnerKey() const { return ownerKey_; }
    // "Фамилия Имя Отчество (login):" for a user, "name:" for a group.
    const std::string& Title() const { return title_; }

    std::vector<TAppointedRow> Rows() const;
    // One row per test that the owner has by no reason yet.
    std::vector<TAppointRow> Candidates() const;
    // Appoints the candidates' tests to the owner himself.
    void Add(const std::vector<std::size_t>& indices);
    // Whether removing these rows takes a test from others too: it came to the owner through
    // everybody, or through his group.
    bool RemovalTouchesOthers(const std::vector<std::size_t>& indices) const;
    void Remove(const std::vector<std::size_t>& indices);

    // Raises ERecordChanged, writing nothing, when another console changed the owner's tests
    // since LoadFor.
    void Save();
    // After ERecordChanged: the next Save writes over the other console's change.
    void KeepOwnInput(const ERecordChanged& changed) { opened_.KeepOwnInput(changed); }

private:
    bool HasTest(int testId) const;

    TDataModule2& module_;
    TAppointKind ownerKind_ = TAppointKind::Group;
    int ownerKey_ = -1;
    std::string title_;
    TAppointsList tests_;
    TOpenedRecord opened_;
};

}  // namespace zelmora::console
