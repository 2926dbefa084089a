#pragma once

#include "database/TestRows.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace zelmora::console {

// A user as the user dialog edits it; the group and the document travel by name.
struct TUserInfo {
    std::string SysLogin;
    // The password as typed, only on the way in: it is stored as its hash and never read back.
    std::string SysPassword;
    std::string GroupName;
    std::string FirstName;
    std::string LastName;
    std::string Patronymic;
    std::string DocName;
    std::string DocSeries;
    std::string DocNumber;
    std::string DocDate;  // free text
    std::string DocOrg;
    std::string PhoneHome;
    std::string PhoneWork;
    std::string PhoneMob;
    std::string Addres;
    std::string Mail;
    std::string Notes;
};

// One line of the users list.
struct TUserRow {
    int Id = 0;
    std::string SysLogin;
    std::string Fio;  // last name, first name and patronymic
    std::string GroupName;
};

struct TGroopInfo {
    std::string GrName;
    std::string Notes;
    bool AutoReg = false;  // examinees may register themselves into the group
};

// One line of the groups list.
struct TGroupRow {
    int Id = 0;
    std::string GrName;
    std::string AutoReg;  // "Да" or "Нет"
    std::string Notes;
};

// A kind of identity document.
struct TDocRec {
    int Id = 0;
    std::string Name;
};

// A registration field the administrator may show or require.
struct TRegField {
    int Id = 0;
    std::string Caption;
    bool RegShow = false;
    bool Required = false;
};
using TRegFieldList = std::vector<TRegField>;

// How the server's login page asks for the user.
struct TLoginOptions {
    bool LoginFromList = false;
    bool NoPassword = false;
};

// A test put into service, as the test dialog edits it.
struct TTestInfo {
    std::string TestName;
    std::chrono::seconds TestTime{0};  // 0: no time limit
    int RunCount = 0;                  // 0: unlimited
    std::string Level;                 // one of the level names; anything else is "Авто"
    bool AutoRun = false;
    std::string MarkProf;  // file name in data/MarkProfiles
    std::string ViewProf;  // file name in data/ViewProfiles
    std::string TestFile;  // folder name in the test storage
};

// One line of the tests list; Appointed is "Всем", "Индивидуально" or "Нет".
struct TTestRow {
    int Id = 0;
    std::string TestName;
    std::string Appointed;
};

// One line of an appointment list: a participant of a test, or a test seen from a group or user.
struct TAppointInfo {
    TAppointKind Kind = TAppointKind::Everybody;
    std::string Caption;
    int Id = 0;  // GROOP_ID, USER_ID or TEST_ID as the list requires; 0 for everybody
    bool Appointed = false;
};
using TAppointsList = std::vector<TAppointInfo>;

}  // namespace zelmora::console
