#pragma once

#include "console/core/ConsoleRecords.h"
#include "platform/Database.h"

namespace zelmora::console {

// Replaces the participants of a test by the appointed entries of `list`, inside the caller's
// transaction.
void WriteTestAppointments(db::Database& database, int testId, const TAppointsList& list);

}  // namespace zelmora::console
