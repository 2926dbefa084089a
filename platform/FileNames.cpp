/*
 * Checks and finds bare file names, reads whole files and replaces files through a temporary one.
 * A replacement has a fixed order: TemporaryFile creates its file, Write fills, flushes and closes
 * it, and RenameOver puts it in place. When one of the later steps throws, the destructor tries to
 * remove the temporary file and the target keeps its old content. FindInFolderNoCase refuses names
 * that could lead out of the folder before it touches the disk.
 */
#include "platform/FileNames.h"

#include "platform/FileCause.h"

#include "platform/Errors.h"
#include "platform/Utf8Text.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace zelmora {

namespace fs = std::filesystem;

std::string BareFileName(std::string_view path)
{
    // A path that ends in a separator gives an empty name: "a/b/" yields "", "a\b.ini" yields
    // "b.ini".
    const std::size_t at = path.find_last_of("/\\");
    return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

bool IsSafeBareFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char c : name) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would count as control
        // characters without the cast.
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
            return false;
    }
    return true;
}

std::optional<fs::path> FindInFolderNoCase(const fs::path& folder, std::string_view name)
{
    if (!IsSafeBareFileName(name))
        return std::nullopt;
    std::error_code error;
    const fs::path exact = folder / fs::path(name);
    // The link itself is examined, not its goal. An exact match that is a link ends the search,
    // even if another spelling exists.
    if (fs::symlink_status(exact, error).type() != fs::file_type::not_found && !error)
        return fs::is_symlink(exact, error) ? std::nullopt : std::optional<fs::path>(exact);
    // The error overloads make an unreadable folder end the search without a result instead of
    // throwing.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string candidate = it->path().filename().string();
        if (SameTextNoCase(candidate, name))
            return it->is_symlink(error) ? std::nullopt : std::optional<fs::path>(it->path());
    }
    return std::nullopt;
}

bool WriteFully(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // write sets no errno when it returns 0, and callers build their message from errno.
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        // After 4 of 10 bytes are taken, the next round offers the remaining 6.
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

namespace {

// Closes a descriptor and, unless released, removes the temporary file behind it.
class TemporaryFile {
public:
    explicit TemporaryFile(const fs::path& target)
        : path_((target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string())
    {
        // mkstemp fills in the X's within path_ itself, which afterwards names the real file.
        // Being in the target's folder, it can be renamed without crossing file systems.
        fd_ = ::mkstemp(path_.data());
        if (fd_ < 0) {
            const int cause = errno;
            throw ECausedError(CauseOf(std::error_code(cause, std::generic_category())),
                               "cannot create a temporary file beside '" + target.string() + "': " + std::strerror(cause),
                               target.string());
        }
    }
    // A copy would close the same descriptor and remove the same file a second time.
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!released_)
            ::unlink(path_.c_str());
    }

    void Write(std::string_view content, const fs::path& target)
    {
        if (!WriteFully(fd_, content))
            Fail("write", target);
        // mkstemp creates the file for its owner alone, and the rename carries its mode over to
        // the target. The flush comes before the rename, so that a crash does not leave the new
        // name on unwritten data.
        if (::fchmod(fd_, 0644) != 0 || ::fsync(fd_) != 0)
            Fail("write", target);
        const int fd = fd_;
        // Cleared before close, so that the destructor does not close the number again after a
        // failure, when it may belong to another file.
        fd_ = -1;
        if (::close(fd) != 0)
            Fail("write", target);
    }

    void RenameOver(const fs::path& target)
    {
        if (::rename(path_.c_str(), target.c_str()) != 0)
            Fail("replace", target);
        // The temporary name is gone now, so the destructor has nothing to remove.
        released_ = true;
    }

private:
    [[noreturn]] static void Fail(const char* verb, const fs::path& target)
    {
        // Has to be called right after the failed system call; errno is read before the strings
        // below can change it.
        const int cause = errno;
        throw ECausedError(CauseOf(std::error_code(cause, std::generic_category())),
                           std::string("cannot ") + verb + " file '" + target.string() + "': " + std::strerror(cause),
                           target.string());
    }

    std::string path_;
    int fd_ = -1;
    bool released_ = false;
};

}  // namespace

void ReplaceFileAtomically(const fs::path& target, std::string_view content)
{
    TemporaryFile temporary(target);
    temporary.Write(content, target);
    temporary.RenameOver(target);
}

std::string ReadFileBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw Error("cannot open file '" + file.string() + "'");
    std::ostringstream content;
    // An empty file sets the fail bit on content, not on in, and so reads as empty text rather
    // than as an error.
    content << in.rdbuf();
    if (in.bad())
        throw Error("cannot read file '" + file.string() + "'");
    return std::move(content).str();
}

}  // namespace zelmora
