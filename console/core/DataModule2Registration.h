#pragma once

#include "console/core/DataModule2.h"

namespace zelmora::console {

// Stores the shown and required flags of each field the administrator may change (by Id) and both
// login options in one transaction: a refusal of any statement leaves every row as it was.
void SaveRegistration(TDataModule2& module, const TRegFieldList& fields, const TLoginOptions& options);

}  // namespace zelmora::console
