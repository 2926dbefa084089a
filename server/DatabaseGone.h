#pragma once

#include "platform/Database.h"

#include <filesystem>
#include <string>

namespace zelmora {

// The database file is missing from a folder where it was before (the marker file says so): the
// server makes no new one over the school's lost results.
class EDatabaseGone : public db::DatabaseError {
public:
    EDatabaseGone(const std::filesystem::path& file, const std::filesystem::path& marker)
        : db::DatabaseError("cannot open database '" + file.string() +
                            "': the file is missing (it was there before, as '" + marker.string() +
                            "' notes; restore it from a backup, or remove that file to start with an empty database)"),
          file_(file), marker_(marker)
    {
    }
    const std::filesystem::path& File() const { return file_; }
    const std::filesystem::path& Marker() const { return marker_; }

private:
    std::filesystem::path file_;
    std::filesystem::path marker_;
};

}  // namespace zelmora
