#include "server/TestFileCache.h"

#include "model/TestDoc.h"
#include "model/TestParserObj.h"
#include "platform/FileNames.h"

namespace zelmora {

namespace fs = std::filesystem;

TTestFileCache::TTestFileCache(TTestParserObj& parser) : parser_(parser) {}

TTestFileCache::~TTestFileCache() = default;

void TTestFileCache::Load(const fs::path& file, TTestDoc& document)
{
    std::error_code timeError;
    std::error_code sizeError;
    const fs::file_time_type time = fs::last_write_time(file, timeError);
    const std::uintmax_t size = fs::file_size(file, sizeError);
    const bool stamped = !timeError && !sizeError;
    if (const auto known = files_.find(file); known != files_.end()) {
        if (stamped && known->second.time == time && known->second.size == size) {
            parser_.LoadFromTree(*known->second.tree, document);
            return;
        }
        files_.erase(known);
    }
    // The reader names the file in its errors, as a load straight from the file does.
    std::shared_ptr<const xmlDoc> tree = parser_.ParseChecked(ReadFileBytes(file), file.string());
    parser_.LoadFromTree(*tree, document);
    // A file whose stamp cannot be read is never taken for unchanged.
    if (!stamped)
        return;
    if (files_.size() >= kMostFiles)
        files_.clear();
    files_[file] = TEntry{time, size, std::move(tree)};
}

}  // namespace zelmora
