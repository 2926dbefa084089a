#pragma once

#include "console/core/ConsoleRecords.h"
#include "console/core/DataModule2.h"

#include <string>

// What the test dialogs need from the data layer beyond TDataModule2's own operations.
namespace zelmora::console {

// Adds the test (testId < 0) or updates it, then rewrites its participants from `list`, all in
// one change: a refused participant leaves neither the test nor its old participants changed.
// The test is checked first, with CheckTest's messages. Returns the test's TEST_ID.
int SaveTestWithAppointments(TDataModule2& module, int testId, const TTestInfo& test, const TAppointsList& list);

}  // namespace zelmora::console
