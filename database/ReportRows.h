#pragma once

#include "platform/Database.h"
#include "database/DataRecords.h"

namespace zelmora {

// Inserts the Reports row of a recorded run on the given connection; returns its REP_ID.
// DatabaseError when the database refuses it.
int InsertReportRow(db::Database& database, const TResultInfo& info);

// Whether a Reports row names the report file `name` (compared exactly).
bool ReportFileNamed(db::Database& database, const std::string& name);

}  // namespace zelmora
