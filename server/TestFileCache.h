#pragma once

#include "platform/XmlDocument.h"
#include "profiles/ViewProfile.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>

namespace zelmora {

class TServerLog;
class TTestDoc;
class TTestParserObj;

// A view profile as the runs that use it share it, with the style parameters it gives.
struct TSharedViewProfile {
    TViewProfile Profile;
    TXslParams XslParams;
};

// Test files of the test storage, each parsed and checked against its schema once: every run
// builds a document of its own from the checked tree, and a file is read again only when its
// modification time or size changes (or another file takes its path). The trees are only read,
// so no run sees another's answers. View profiles are kept the same way, one object for every run
// that uses the same unchanged file.
//
// Thread-safe: files are read side by side and parsed one at a time (the parser checks against
// schemas it keeps), and the runs read a kept tree side by side.
class TTestFileCache {
public:
    explicit TTestFileCache(TTestParserObj& parser);
    TTestFileCache(const TTestFileCache&) = delete;
    TTestFileCache& operator=(const TTestFileCache&) = delete;
    ~TTestFileCache();

    // Loads the test file into `document`, which should be empty. Raises as the test file reader
    // does; a file that fails is not kept, and the next load reads it again.
    void Load(const std::filesystem::path& file, TTestDoc& document);

    // The view profile `name` of `folder`, read as ReadViewProfile reads it (the defaults for a
    // file that is missing or does not read), and read again only when the file changes: a file
    // that does not read is logged once, not at every start of a class.
    std::shared_ptr<const TSharedViewProfile> ViewProfile(const std::filesystem::path& folder, std::string_view name,
                                                          TServerLog& log);

    // Files kept; a storage holds few tests, but one changing them all the time must not pile up.
    static constexpr std::size_t kMostFiles = 256;

private:
    struct TEntry {
        std::filesystem::file_time_type time;
        std::uintmax_t size = 0;
        std::shared_ptr<const xmlDoc> tree;
    };

    // The checked tree of the file, parsed now unless it is kept and unchanged.
    std::shared_ptr<const xmlDoc> Kept(const std::filesystem::path& file, std::filesystem::file_time_type time,
                                       std::uintmax_t size, bool stamped);

    // Guards files_ and profiles_.
    std::mutex mutex_;
    std::mutex parseMutex_;
    TTestParserObj& parser_;
    std::map<std::filesystem::path, TEntry> files_;

    struct TProfileEntry {
        std::filesystem::file_time_type time;
        std::uintmax_t size = 0;
        std::shared_ptr<const TSharedViewProfile> profile;
    };
    // Guarded by mutex_, as files_.
    std::map<std::filesystem::path, TProfileEntry> profiles_;
    const std::shared_ptr<const TSharedViewProfile> defaultProfile_;
};

}  // namespace zelmora
