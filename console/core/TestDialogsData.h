#pragma once

#include "console/core/ConsoleRecords.h"
#include "console/core/DataModule2.h"

#include <chrono>
#include <string>

// What the test dialogs need from the data layer beyond TDataModule2's own operations.
namespace zelmora::console {

// Adds the test (testId < 0) or updates it, then rewrites its participants from `list`, all in
// one change: a refused participant leaves neither the test nor its old participants changed.
// The test is checked first, with CheckTest's messages. Returns the test's TEST_ID.
int SaveTestWithAppointments(TDataModule2& module, int testId, const TTestInfo& test, const TAppointsList& list);

// One stored result as the result dialog shows it; names of a user, group or test that are gone
// read empty.
struct TResultSummary {
    std::string BegDate;  // YYYY-MM-DD HH:MM:SS, local time
    std::string UserName;  // last name, first name and patronymic
    std::string GroupName;
    std::string TestName;
    int QuestCount = 0;
    int QAnswered = 0;
    int SectCount = 0;
    int SAnswered = 0;
    std::chrono::seconds TimeSpend{0};
    int MaxRating = 0;
    int Rating = 0;
    std::string Mark;
};

// The summary of a Reports row; raises Error for a result that is not there.
TResultSummary GetResult(TDataModule2& module, int reportId);

}  // namespace zelmora::console
