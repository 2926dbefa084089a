#include "server/TestFileCache.h"

#include "model/TestDoc.h"
#include "model/TestParserObj.h"
#include "model/TestReader.h"
#include "platform/FileNames.h"
#include "server/ProfileFiles.h"

namespace zelmora {

namespace fs = std::filesystem;

namespace {

std::shared_ptr<const TSharedViewProfile> ShareProfile(TViewProfile profile)
{
    auto shared = std::make_shared<TSharedViewProfile>();
    shared->XslParams = profile.GetXslParams();
    shared->Profile = std::move(profile);
    return shared;
}

}  // namespace

TTestFileCache::TTestFileCache(TTestParserObj& parser)
    : parser_(parser), defaultProfile_(ShareProfile(TViewProfile()))
{
}

TTestFileCache::~TTestFileCache() = default;

void TTestFileCache::Load(const fs::path& file, TTestDoc& document)
{
    std::error_code timeError;
    std::error_code sizeError;
    const fs::file_time_type time = fs::last_write_time(file, timeError);
    const std::uintmax_t size = fs::file_size(file, sizeError);
    const bool stamped = !timeError && !sizeError;
    std::shared_ptr<const xmlDoc> tree = Kept(file, time, size, stamped);
    // Each run reads the shared tree into its own document, side by side with the others.
    TTestReader(document).ReadTest(xmlDocGetRootElement(tree.get()));
}

std::shared_ptr<const xmlDoc> TTestFileCache::Kept(const fs::path& file, fs::file_time_type time, std::uintmax_t size,
                                                   bool stamped)
{
    {
        const std::lock_guard lock(mutex_);
        if (const auto known = files_.find(file); known != files_.end()) {
            if (stamped && known->second.time == time && known->second.size == size)
                return known->second.tree;
            files_.erase(known);
        }
    }
    // Read with no lock held: a file slow to read (a network share) holds up no other run's start.
    const std::string bytes = ReadFileBytes(file);
    std::shared_ptr<const xmlDoc> tree;
    {
        // The reader names the file in its errors, as a load straight from the file does.
        const std::lock_guard parsing(parseMutex_);
        tree = parser_.ParseChecked(bytes, file.string());
    }
    // A file whose stamp cannot be read is never taken for unchanged.
    if (!stamped)
        return tree;
    const std::lock_guard lock(mutex_);
    if (files_.size() >= kMostFiles)
        files_.clear();
    files_[file] = TEntry{time, size, tree};
    return tree;
}

std::shared_ptr<const TSharedViewProfile> TTestFileCache::ViewProfile(const fs::path& folder, std::string_view name,
                                                                      TServerLog& log)
{
    const auto file = FindInFolderNoCase(folder, name);
    if (!file)
        return defaultProfile_;
    std::error_code timeError;
    std::error_code sizeError;
    const fs::file_time_type time = fs::last_write_time(*file, timeError);
    const std::uintmax_t size = fs::file_size(*file, sizeError);
    const bool stamped = !timeError && !sizeError;
    if (stamped) {
        const std::lock_guard lock(mutex_);
        if (const auto known = profiles_.find(*file);
            known != profiles_.end() && known->second.time == time && known->second.size == size)
            return known->second.profile;
    }
    // Read with no lock held, as a test file is; two runs that read it at once keep the last.
    std::shared_ptr<const TSharedViewProfile> profile = ShareProfile(ReadViewProfile(folder, name, log));
    if (!stamped)
        return profile;
    const std::lock_guard lock(mutex_);
    if (profiles_.size() >= kMostFiles)
        profiles_.clear();
    profiles_[*file] = TProfileEntry{time, size, profile};
    return profile;
}

}  // namespace zelmora
