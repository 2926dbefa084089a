#pragma once

#include "console/core/DataModule2.h"

#include <filesystem>
#include <memory>

namespace zelmora::console {

// Readies `folder` as the console finds a program folder: the database the server made, the data
// folders and one stored test; returns the console's layer connected to it, to seed rows through.
std::unique_ptr<TDataModule2> SeedProgramFolder(const std::filesystem::path& folder);

// A user of that login, names and group, added through `module`; returns the user's key.
int AddPerson(TDataModule2& module, const char* login, const char* last, const char* first, const char* group);

}  // namespace zelmora::console
