/*
 * Ties a temporary folder's life to an object: made on construction, removed with its content on
 * destruction.
 */
#include "model/archive/WorkingFolder.h"

#include "model/WorkFolder.h"

namespace zelmora {

namespace fs = std::filesystem;

WorkingFolder::WorkingFolder() : path_(MakeTempFolder()) {}

WorkingFolder::~WorkingFolder()
{
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path_, ignored);
}

void WorkingFolder::Clear() const { ClearFolder(path_, "*.*"); }

}  // namespace zelmora
