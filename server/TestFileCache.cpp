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

TTestFileCache::TFileStamp TTestFileCache::TFileStamp::Of(const fs::path& file)
{
    std::error_code timeError;
    std::error_code sizeError;
    TFileStamp stamp;
    stamp.time = fs::last_write_time(file, timeError);
    stamp.size = fs::file_size(file, sizeError);
    stamp.known = !timeError && !sizeError;
    return stamp;
}

std::string TTestFileCache::TFileStamp::Text() const
{
    if (!known)
        return {};
    return std::to_string(size) + ":" + std::to_string(time.time_since_epoch().count());
}

std::string TTestFileCache::StampOf(const fs::path& file) { return TFileStamp::Of(file).Text(); }

TTestFileCache::TLoaded TTestFileCache::Load(const fs::path& file, TTestDoc& document)
{
    const TFileStamp stamp = TFileStamp::Of(file);
    std::shared_ptr<const xmlDoc> tree;
    {
        const std::lock_guard lock(mutex_);
        tree = trees_.Find(file, stamp);
    }
    if (!tree) {
        // Read with no lock held: a file slow to read (a network share) holds up no other run's start.
        const std::string bytes = ReadFileBytes(file);
        {
            // The reader names the file in its errors, as a load straight from the file does.
            const std::lock_guard parsing(parseMutex_);
            tree = parser_.ParseChecked(bytes, file.string());
        }
        const std::lock_guard lock(mutex_);
        trees_.Keep(file, stamp, tree);
    }
    // Each run reads the shared tree into its own document, side by side with the others.
    TTestReader(document).ReadTest(xmlDocGetRootElement(tree.get()));
    return TLoaded{stamp.Text(), std::move(tree)};
}

std::shared_ptr<const TSharedViewProfile> TTestFileCache::ViewProfile(const fs::path& folder, std::string_view name,
                                                                      TServerLog& log)
{
    const auto file = FindInFolderNoCase(folder, name);
    if (!file)
        return defaultProfile_;
    const TFileStamp stamp = TFileStamp::Of(*file);
    {
        const std::lock_guard lock(mutex_);
        if (auto known = profiles_.Find(*file, stamp))
            return known;
    }
    // Read with no lock held, as a test file is; two runs that read it at once keep the last.
    std::shared_ptr<const TSharedViewProfile> profile = ShareProfile(ReadViewProfile(folder, name, log));
    const std::lock_guard lock(mutex_);
    profiles_.Keep(*file, stamp, profile);
    return profile;
}

}  // namespace zelmora
