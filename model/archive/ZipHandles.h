#pragma once

#include <zip.h>

#include <memory>
#include <string>

namespace zelmora::zip_handles {

// Owners of libzip's handles: an archive left open is discarded, never written.
struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct SourceFreer {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
struct EntryCloser {
    void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};

using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using Source = std::unique_ptr<zip_source_t, SourceFreer>;
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

// libzip's own text for an error code.
inline std::string ErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

}  // namespace zelmora::zip_handles
