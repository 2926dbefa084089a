#pragma once

#include "console/core/DataModule2.h"

namespace zelmora::console {

// The database step of the maintenance: removes the softly deleted rows no result names, then,
// unless the sensor was cancelled, checks the file and compacts it. A database that another
// connection holds, or a damaged file, raises Error; the step is never taken as done then.
void OptimizeDatabase(TDataModule2& module, TProcessSensor& sensor);

// Checks the file and gives the pages of removed rows back to the file system, the write-ahead
// log included. Runs outside any transaction.
void CompactDatabase(db::Database& database);

}  // namespace zelmora::console
