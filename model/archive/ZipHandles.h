#pragma once

#include "platform/FileCause.h"

#include <zip.h>

#include <cerrno>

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

// Why an archive did not open, as the user is told it; `error` is errno right after the call.
inline TFailureCause ZipOpenCause(int code, int error = errno)
{
    switch (code) {
    case ZIP_ER_NOZIP: return TFailureCause::NotAnArchive;
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_EOF: return TFailureCause::DamagedArchive;
    case ZIP_ER_NOENT: return TFailureCause::NotFound;
    case ZIP_ER_OPEN:
    case ZIP_ER_READ: return CauseOf(std::error_code(error, std::generic_category()));
    default: return TFailureCause::Other;
    }
}

}  // namespace zelmora::zip_handles
