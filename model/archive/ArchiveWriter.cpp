/*
 * Packs the regular files directly inside a folder into a ZIP. FilesToPack lists and sorts them,
 * BuildArchive compresses them into a memory buffer, and PackFolder hands the finished bytes to
 * ReplaceFileAtomically. Subfolders and links are left out. Any failure before that last step
 * throws with the target not yet touched.
 */
#include "model/archive/ArchiveWriter.h"

#include "model/archive/ZipHandles.h"

#include "platform/Errors.h"
#include "platform/FileNames.h"

#include <algorithm>
#include <string>
#include <vector>

namespace zelmora {

namespace fs = std::filesystem;
using namespace zip_handles;

namespace {

// The regular files to pack, in name order so that the same folder packs the same way.
std::vector<fs::path> FilesToPack(const fs::path& folder, const fs::path& target)
{
    std::error_code error;
    const fs::path skipped = fs::weakly_canonical(target, error);
    std::vector<fs::path> files;
    fs::directory_iterator it(folder, error);
    if (error)
        throw Error("cannot read folder '" + folder.string() + "': " + error.message());
    for (fs::directory_iterator end; it != end; it.increment(error)) {
        if (error)
            throw Error("cannot read folder '" + folder.string() + "': " + error.message());
        std::error_code ignored;
        // The link test is needed because is_regular_file follows links and would accept one that
        // points to a file.
        if (it->is_symlink(ignored) || !it->is_regular_file(ignored))
            continue;
        // The target may lie in the packed folder, and an earlier archive there must not be packed
        // into the new one. The comparison is by file identity, not spelling; while the target
        // does not exist it yields false and nothing is skipped.
        if (!skipped.empty() && fs::equivalent(it->path(), skipped, ignored))
            continue;
        files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

[[noreturn]] void Fail(const fs::path& target, const std::string& why)
{
    throw Error("cannot write archive '" + target.string() + "': " + why);
}

// Builds the archive in memory: it is written to disk only whole, by the caller.
std::string BuildArchive(const std::vector<fs::path>& files, const fs::path& target)
{
    if (files.empty()) {
        // libzip writes nothing for an archive without entries; an empty ZIP is its end record.
        return std::string("PK\x05\x06", 4) + std::string(18, '\0');
    }
    zip_error_t error;
    zip_error_init(&error);
    // Declared before the archive, so it is destroyed after it when a failure unwinds.
    Source buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!buffer)
        Fail(target, zip_error_strerror(&error));
    Archive archive(zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error));
    if (!archive)
        Fail(target, zip_error_strerror(&error));
    // The archive now owns one reference; ours keeps the bytes readable after it is closed.
    zip_source_keep(buffer.get());

    for (const fs::path& file : files) {
        // Start 0 and length -1 mean the whole file. libzip reads it only in zip_close, so the
        // files have to stay in place until then.
        zip_source_t* source = zip_source_file_create(file.c_str(), 0, -1, &error);
        if (!source)
            Fail(target, file.filename().string() + ": " + zip_error_strerror(&error));
        const std::string name = file.filename().string();
        const zip_int64_t index = zip_file_add(archive.get(), name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // A successful zip_file_add takes over the source; after a failed one it is still ours
            // to free.
            zip_source_free(source);
            Fail(target, name + ": " + zip_strerror(archive.get()));
        }
        if (zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0) != 0)
            Fail(target, name + ": " + zip_strerror(archive.get()));
    }
    // The reading and compressing happen here, so an input file that has become unreadable is
    // reported at this point, without its name in our prefix.
    if (zip_close(archive.get()) != 0)
        Fail(target, zip_strerror(archive.get()));
    // A successful zip_close has already freed the archive, so the handle must let go of it
    // without disposing of it again. After a failure the handle keeps it.
    archive.release();

    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_open(buffer.get()) != 0 || zip_source_stat(buffer.get(), &stat) != 0)
        Fail(target, zip_error_strerror(zip_source_error(buffer.get())));
    std::string bytes(static_cast<std::size_t>(stat.size), '\0');
    const zip_int64_t read = zip_source_read(buffer.get(), bytes.data(), bytes.size());
    zip_source_close(buffer.get());
    // A short read counts as a failure too, since the rest of the string would be zero bytes in
    // the written archive.
    if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size)
        Fail(target, "cannot read the packed bytes");
    return bytes;
}

}  // namespace

void PackFolder(const fs::path& folder, const fs::path& target)
{
    ReplaceFileAtomically(target, BuildArchive(FilesToPack(folder, target), target));
}

}  // namespace zelmora
