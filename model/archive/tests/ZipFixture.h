#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace zelmora::testing {

// One entry of a hand-made archive: a file unless marked as a folder or a link.
struct ZipEntry {
    enum class Kind { File, Folder, Link };
    std::string name;
    std::string content;
    Kind kind = Kind::File;
};

// Writes a deflated ZIP with exactly these entries, names as given.
void WriteZip(const std::filesystem::path& archive, const std::vector<ZipEntry>& entries);

// Rewrites every entry's unpacked size in the archive's headers to `claimed`, as a crafted
// archive that hides how far it inflates would.
void UnderstateSizes(const std::filesystem::path& archive, std::uint32_t claimed);

// The entries of an archive, name to content, read back with libzip.
std::map<std::string, std::string> ReadZip(const std::filesystem::path& archive);

// The plain files of a folder, name to content.
std::map<std::string, std::string> FilesIn(const std::filesystem::path& folder);

}  // namespace zelmora::testing
