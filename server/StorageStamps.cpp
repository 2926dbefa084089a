/*
 * Answers from a map guarded by a mutex; a folder not yet in it is looked up on disk through Read
 * while the mutex is free.
 */
#include "server/StorageStamps.h"

#include "platform/FileNames.h"
#include "server/TestFileCache.h"

namespace zelmora {

std::string TStorageStamps::Of(const std::string& testFolder)
{
    {
        const std::lock_guard lock(mutex_);
        if (const auto known = stamps_.find(testFolder); known != stamps_.end())
            return known->second;
    }
    std::string stamp = Read(cacheFolder_, testFolder);
    const std::lock_guard lock(mutex_);
    // When two threads read the same folder at once, emplace keeps the first stamp and both get
    // it; an empty stamp is kept too.
    return stamps_.emplace(testFolder, std::move(stamp)).first->second;
}

std::string TStorageStamps::Read(const std::filesystem::path& cacheFolder, const std::string& testFolder)
{
    const auto storageFile = FindInFolderNoCase(cacheFolder, testFolder);
    const auto content = storageFile ? FindInFolderNoCase(*storageFile, "Content.xml") : std::nullopt;
    return content ? TTestFileCache::StampOf(*content) : std::string();
}

}  // namespace zelmora
