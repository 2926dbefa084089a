#pragma once

#include "console/storage/RecordGone.h"

#include <string>
#include <vector>

namespace zelmora::console {

// One value of a record under the caption its dialog gives it. A secret value (a password's hash)
// is compared but never shown.
struct TRecordField {
    std::string Caption;
    std::string Value;
    bool Secret = false;
};

// A record as a dialog read it: kept from the dialog's opening to its OK, so that the OK can tell
// whether somebody changed the record meanwhile and what.
struct TRecordSnapshot {
    TRecordKind Kind = TRecordKind::User;
    int Key = -1;          // the row's key; the owner's for the tests of a user or group
    std::string File;      // a profile's file name
    std::string Name;      // how the messages name the record (a login, a group's name ...)
    std::vector<TRecordField> Fields;

    // One line per field that differs, in the order of the fields: «Фамилия: было "Смирнов",
    // стало "Смирнова"»; a field only one side has reads "(нет)" on the other.
    static std::vector<std::string> Differences(const TRecordSnapshot& was, const TRecordSnapshot& now);
};

}  // namespace zelmora::console
