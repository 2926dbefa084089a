/*
 * Builds and reads ZIP files with libzip directly, so that the program's reader and writer are not
 * checked only against each other. WriteZip makes archives with odd names and modes, and
 * UnderstateSizes then edits the finished bytes. ReadZip and FilesIn give the same kind of map, so
 * an archive and a folder can be held against one expected value.
 */
#include "model/archive/tests/ZipFixture.h"

#include "platform/FileNames.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <cstring>
#include <stdexcept>

namespace zelmora::testing {

namespace fs = std::filesystem;

void WriteZip(const fs::path& archive, const std::vector<ZipEntry>& entries)
{
    int code = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip)
        throw std::runtime_error("cannot create archive '" + archive.string() + "'");
    for (const ZipEntry& entry : entries) {
        zip_int64_t index = -1;
        // zip_dir_add appends a missing slash itself. A folder named without one is therefore
        // added as a file and marked as a folder by its mode alone.
        if (entry.kind == ZipEntry::Kind::Folder && entry.name.ends_with('/')) {
            index = zip_dir_add(zip, entry.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // The source only points at the content and libzip reads it in zip_close, so `entries`
            // must stay unchanged until then.
            zip_source_t* source = zip_source_buffer(zip, entry.content.data(), entry.content.size(), 0);
            index = zip_file_add(zip, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
            // zip_file_add takes over the source only when it succeeds; after a failure it is
            // still ours to free.
            if (index < 0)
                zip_source_free(source);
        }
        if (index < 0)
            throw std::runtime_error("cannot add entry '" + entry.name + "': " + zip_strerror(zip));
        const auto at = static_cast<zip_uint64_t>(index);
        // For Unix entries the file mode sits in the upper 16 bits of the external attributes,
        // hence the shift.
        if (entry.kind == ZipEntry::Kind::Link)
            zip_file_set_external_attributes(zip, at, 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
        else if (entry.kind == ZipEntry::Kind::Folder)
            zip_file_set_external_attributes(zip, at, 0, ZIP_OPSYS_UNIX, (S_IFDIR | 0755u) << 16);
        zip_set_file_compression(zip, at, ZIP_CM_DEFLATE, 0);
    }
    if (zip_close(zip) != 0) {
        // A failed zip_close leaves the handle open and its error text inside it, so the text is
        // copied before the discard.
        const std::string why = zip_strerror(zip);
        zip_discard(zip);
        throw std::runtime_error("cannot write archive '" + archive.string() + "': " + why);
    }
}

void UnderstateSizes(const fs::path& archive, std::uint32_t claimed)
{
    std::string bytes = ReadFileBytes(archive);
    const std::string central("PK\x01\x02", 4);
    // Each central directory record holds the unpacked size at offset 24 and, at 42, the position
    // of the entry's local header, which repeats the size at its own offset 22. Both copies are
    // changed so that they agree.
    for (std::size_t at = bytes.find(central); at != std::string::npos; at = bytes.find(central, at + 1)) {
        std::uint32_t local = 0;
        std::memcpy(&local, &bytes[at + 42], sizeof local);
        std::memcpy(&bytes[at + 24], &claimed, sizeof claimed);
        std::memcpy(&bytes[local + 22], &claimed, sizeof claimed);
    }
    ReplaceFileAtomically(archive, bytes);
}

std::map<std::string, std::string> ReadZip(const fs::path& archive)
{
    int code = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, &code);
    if (!zip)
        throw std::runtime_error("cannot open archive '" + archive.string() + "'");
    std::map<std::string, std::string> entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat);
        // Reading back also checks the packing method, so each test that uses this function covers
        // it.
        EXPECT_EQ(stat.comp_method, ZIP_CM_DEFLATE) << stat.name;
        std::string content(stat.size, '\0');
        zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        if (!content.empty())
            zip_fread(file, content.data(), content.size());
        zip_fclose(file);
        entries[stat.name] = content;
    }
    zip_discard(zip);
    return entries;
}

std::map<std::string, std::string> FilesIn(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    // is_regular_file follows links, so a link to a file needs the second condition to be left
    // out.
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && !entry.is_symlink())
            files[entry.path().filename().string()] = ReadFileBytes(entry.path());
    return files;
}

}  // namespace zelmora::testing
