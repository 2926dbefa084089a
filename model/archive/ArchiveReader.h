#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zelmora {

// Bounds on what one archive may unpack to, so that a crafted archive cannot fill the disk.
struct UnpackLimits {
    std::uint64_t maxEntries = 10'000;
    std::uint64_t maxEntryBytes = 256ull << 20;
    std::uint64_t maxTotalBytes = 256ull << 20;
};

// Unpacks a test archive into `folder`: only entries named by a plain file name are taken;
// folders, links and names with a folder part, "..", or a root are passed over. The test's
// "content.xml" is found without regard to letter case and written under that name. Raises Error
// with the user's message for a file that is not a ZIP, an archive beyond `limits`, a damaged
// entry or an archive without the test; what was unpacked before stays. Returns the names written.
std::vector<std::string> UnpackArchive(const std::filesystem::path& archive, const std::filesystem::path& folder,
                                       const UnpackLimits& limits = {});

}  // namespace zelmora
