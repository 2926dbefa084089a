#pragma once

#include "database/ResultSummary.h"
#include "database/TestRows.h"
#include "platform/Clock.h"

#include <chrono>
#include <cstdint>
#include <optional>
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

// Which results a query lets through; every condition left empty lets all through.
struct TResultConditions {
    std::optional<TimePoint> DateFrom;  // with DateTo: both ends belong to the window
    std::optional<TimePoint> DateTo;
    std::optional<int> TestId;
    std::optional<int> UserId;
    std::optional<int> GroupId;
};

// One line of the results list.
struct TResultRow {
    int Id = 0;
    std::string TestName;
    LocalDateTime BegDate;
    std::string Fio;
    std::string GroupName;
};

// One result as the result dialog shows it.
struct TResultDetails {
    LocalDateTime BegDate;
    std::string UserName;  // last name, first name and patronymic
    std::string GroupName;
    std::string TestName;
    int QuestCount = 0;
    int QuestAnswered = 0;
    int SectCount = 0;
    int SectAnswered = 0;
    std::chrono::seconds TimeSpend{0};
    int MaxRating = 0;
    int Rating = 0;
    std::string Mark;  // as stored
};

// One row of the results table.
struct TResultSelection {
    int UserId = 0;
    int TestId = 0;
    std::string TestName;
    TSummaryRec Summary;
};

}  // namespace zelmora::console
