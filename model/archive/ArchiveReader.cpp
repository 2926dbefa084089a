/*
 * Unpacks a ZIP into a folder while holding it to the limits. UnpackArchive checks the entry
 * count, then for each entry TargetName picks the file name or passes the entry over, and Extract
 * inflates it through an OutputFile. One running total is shared by the entries, so the order in
 * the archive decides which of them crosses the limit. Failures leave as exceptions, and the file
 * being written at that moment is removed.
 */
#include "model/archive/ArchiveReader.h"

#include "model/archive/ZipHandles.h"

#include "platform/Errors.h"
#include "platform/FileCause.h"
#include "platform/FileNames.h"
#include "platform/Utf8Text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zelmora {

namespace fs = std::filesystem;
using namespace zip_handles;

namespace {

constexpr std::string_view kContentName = "content.xml";

[[noreturn]] void Damaged(const std::string& why)
{
    throw Error("Архив повреждён или слишком велик: " + why);
}

// An entry that does not inflate: the archive is damaged.
[[noreturn]] void Unreadable(const std::string& name, const char* why)
{
    throw ECausedError(TFailureCause::DamagedArchive,
                       "Архив повреждён или слишком велик: не удаётся прочитать '" + name + "' (" + why + ")");
}

// A failure to write an unpacked file, by its cause: the detail names the entry, not the folder
// the archive is unpacked into, which the user never chose.
[[noreturn]] void NotWritten(const char* verb, const fs::path& path)
{
    // errno is saved before the message is built, because the string work below may change it.
    const int cause = errno;
    throw ECausedError(CauseOf(std::error_code(cause, std::generic_category())),
                       std::string("cannot ") + verb + " file '" + path.filename().string() + "': " + std::strerror(cause));
}

// The name to write an entry under, or empty when the entry must be passed over.
std::string TargetName(zip_t* archive, zip_uint64_t index)
{
    const char* raw = zip_get_name(archive, index, ZIP_FL_ENC_GUESS);
    if (!raw)
        return {};
    const std::string name = raw;
    if (!IsSafeBareFileName(name))
        return {};
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0 &&
        system == ZIP_OPSYS_UNIX) {
        // Unix archivers keep the file mode in the upper 16 bits: attributes 0xA1FF0000 give mode
        // 0120777, a symbolic link, which is passed over.
        const mode_t mode = attributes >> 16;
        if (S_ISLNK(mode) || S_ISDIR(mode))
            return {};
    }
    return SameTextNoCase(name, kContentName) ? std::string(kContentName) : name;
}

// A descriptor that closes itself.
class OutputFile {
public:
    // O_NOFOLLOW makes the open fail if a link already stands at this name, so the bytes cannot
    // land in the link's target. O_TRUNC replaces a regular file left there earlier.
    explicit OutputFile(const fs::path& path)
        : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644))
    {
        if (fd_ < 0)
            NotWritten("create", path);
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

    void Write(const char* data, std::size_t size, const fs::path& path)
    {
        // write may take only part of the data, so the loop moves on by what was accepted and
        // repeats a call that a signal interrupted.
        while (size > 0) {
            const ssize_t written = ::write(fd_, data, size);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                NotWritten("write", path);
            data += written;
            size -= static_cast<std::size_t>(written);
        }
    }

    void Close(const fs::path& path)
    {
        const int fd = fd_;
        // The descriptor is given up before close is called, so the destructor will not close it a
        // second time when NotWritten throws. Some file systems report a failed write only at
        // close, hence the check.
        fd_ = -1;
        if (::close(fd) != 0)
            NotWritten("write", path);
    }

private:
    int fd_;
};

// Copies one entry, counting the bytes as they inflate: the sizes in the headers are the
// archive's own claim and are not trusted.
void Extract(zip_t* archive, zip_uint64_t index, const std::string& name, const fs::path& path,
             const UnpackLimits& limits, std::uint64_t& total)
{
    // The entry is opened before the output file, so one that cannot be opened leaves no empty
    // file behind.
    Entry entry(zip_fopen_index(archive, index, 0));
    if (!entry)
        Unreadable(name, zip_strerror(archive));
    OutputFile out(path);
    std::uint64_t size = 0;
    char buffer[64 * 1024];
    try {
        for (;;) {
            const zip_int64_t read = zip_fread(entry.get(), buffer, sizeof buffer);
            if (read < 0)
                Unreadable(name, zip_file_strerror(entry.get()));
            if (read == 0)
                break;
            size += static_cast<std::uint64_t>(read);
            total += static_cast<std::uint64_t>(read);
            // Both limits are checked before the block is written, so bytes beyond them never
            // reach the disk. With the default 256 MiB for each, two entries of 200 MiB pass the
            // entry limit, but the second is stopped once the total exceeds 256 MiB.
            if (size > limits.maxEntryBytes)
                Damaged("файл '" + name + "' больше " + std::to_string(limits.maxEntryBytes) + " байт");
            if (total > limits.maxTotalBytes)
                Damaged("распакованные файлы больше " + std::to_string(limits.maxTotalBytes) + " байт");
            out.Write(buffer, static_cast<std::size_t>(read), path);
        }
        out.Close(path);
    } catch (...) {
        // A half-written file must not stay under a real entry's name. It is still open here,
        // which does not hinder its removal on POSIX systems.
        std::error_code ignored;
        fs::remove(path, ignored);
        throw;
    }
}

}  // namespace

std::vector<std::string> UnpackArchive(const fs::path& file, const fs::path& folder, const UnpackLimits& limits)
{
    int code = 0;
    Archive archive(zip_open(file.c_str(), ZIP_RDONLY, &code));
    if (!archive) {
        if (code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS)
            throw ECausedError(TFailureCause::NotAnArchive,
                               "Файл не является архивом теста: " + file.filename().string(), file.string());
        throw ECausedError(ZipOpenCause(code), "cannot open archive '" + file.string() + "': " + ErrorText(code),
                           file.string());
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    // Entries that will be passed over count too: by default 10,000 are accepted and 10,001
    // refused, before anything is written.
    if (count < 0 || static_cast<std::uint64_t>(count) > limits.maxEntries)
        Damaged("в нём больше " + std::to_string(limits.maxEntries) + " файлов");

    std::vector<std::string> written;
    std::uint64_t total = 0;
    for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
        const std::string name = TargetName(archive.get(), index);
        if (name.empty())
            continue;
        Extract(archive.get(), index, name, folder / name, limits, total);
        written.push_back(name);
    }
    // An exact comparison is enough, because TargetName has already turned spellings such as
    // "Content.XML" into this one.
    if (std::find(written.begin(), written.end(), kContentName) == written.end())
        throw Error("В архиве нет теста: не найден файл content.xml");
    return written;
}

}  // namespace zelmora
