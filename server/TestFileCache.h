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

    // A test file as a run was started from it.
    struct TLoaded {
        // When the file was last written and how long it was: a file with another stamp has changed.
        std::string Stamp;
        // The checked tree the document was read from.
        std::shared_ptr<const xmlDoc> Tree;
    };
    // Loads the test file into `document`, which should be empty. Raises as the test file reader
    // does; a file that fails is not kept, and the next load reads it again.
    TLoaded Load(const std::filesystem::path& file, TTestDoc& document);
    // The stamp the file has now; empty when it cannot be read.
    static std::string StampOf(const std::filesystem::path& file);

    // The view profile `name` of `folder`, read as ReadViewProfile reads it (the defaults for a
    // file that is missing or does not read), and read again only when the file changes: a file
    // that does not read is logged once, not at every start of a class.
    std::shared_ptr<const TSharedViewProfile> ViewProfile(const std::filesystem::path& folder, std::string_view name,
                                                          TServerLog& log);

    // Files kept; a storage holds few tests, but one changing them all the time must not pile up.
    static constexpr std::size_t kMostFiles = 256;

private:
    // When a file was last written and how long it is, as far as both can be read.
    struct TFileStamp {
        std::filesystem::file_time_type time;
        std::uintmax_t size = 0;
        bool known = false;

        static TFileStamp Of(const std::filesystem::path& file);
        std::string Text() const;
        // A stamp that cannot be read is never taken for unchanged.
        bool Same(const TFileStamp& other) const
        {
            return known && other.known && time == other.time && size == other.size;
        }
    };

    // What was made of each file, kept while the file's stamp stays. Not thread-safe: used under
    // mutex_.
    template <typename Value>
    class TKept {
    public:
        // The value made of the file with this stamp; null when there is none (a stale one goes).
        std::shared_ptr<const Value> Find(const std::filesystem::path& file, const TFileStamp& stamp)
        {
            const auto known = entries_.find(file);
            if (known == entries_.end())
                return nullptr;
            if (known->second.stamp.Same(stamp))
                return known->second.value;
            entries_.erase(known);
            return nullptr;
        }
        void Keep(const std::filesystem::path& file, const TFileStamp& stamp, std::shared_ptr<const Value> value)
        {
            if (!stamp.known)
                return;
            if (entries_.size() >= kMostFiles)
                entries_.clear();
            entries_[file] = TEntry{stamp, std::move(value)};
        }

    private:
        struct TEntry {
            TFileStamp stamp;
            std::shared_ptr<const Value> value;
        };
        std::map<std::filesystem::path, TEntry> entries_;
    };

    // Guards trees_ and profiles_.
    std::mutex mutex_;
    std::mutex parseMutex_;
    TTestParserObj& parser_;
    TKept<xmlDoc> trees_;
    TKept<TSharedViewProfile> profiles_;
    const std::shared_ptr<const TSharedViewProfile> defaultProfile_;
};

}  // namespace zelmora
