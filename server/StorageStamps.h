#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <string>

namespace zelmora {

// The stamps of the test storage's test files, each looked up once: the runs taken up at a start
// are checked against one reading of the storage, not one each. Thread-safe.
class TStorageStamps {
public:
    explicit TStorageStamps(std::filesystem::path cacheFolder) : cacheFolder_(std::move(cacheFolder)) {}

    // The stamp of the test folder's Content.xml (see TTestFileCache::StampOf); empty when it is gone.
    std::string Of(const std::string& testFolder);
    // The same, read now.
    static std::string Read(const std::filesystem::path& cacheFolder, const std::string& testFolder);

private:
    const std::filesystem::path cacheFolder_;
    std::mutex mutex_;
    std::map<std::string, std::string> stamps_;
};

}  // namespace zelmora
