/*
 * Returns the key stored in a file if it is well formed; otherwise makes one, stores it through a
 * temporary file and a rename, and only then hands it out.
 */
#include "server/TokenKey.h"

#include "platform/FileCause.h"
#include "platform/PrivateAccess.h"
#include "server/http/SessionId.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace zelmora {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kKeyDigits = 64;

bool IsKey(const std::string& text)
{
    // Upper-case digits or a 65th character make the text no key.
    return text.size() == kKeyDigits &&
           text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::string ReadKey(const fs::path& file)
{
    // A file that cannot be opened gives empty text, which IsKey refuses.
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

ECausedError WriteError(const fs::path& file, int error)
{
    return ECausedError(CauseOf(std::error_code(error, std::generic_category())),
                        "cannot write '" + file.string() + "': " + std::strerror(error), file.string());
}

void WriteKey(const fs::path& file, const std::string& key)
{
    // Beside the target, so that the rename stays within one file system.
    const fs::path temporary = file.string() + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        throw WriteError(temporary, errno);
    // The mode given to open counts only for a newly created file; fsync comes before the rename
    // so that the final name does not appear ahead of its bytes.
    const bool written = ::fchmod(fd, static_cast<mode_t>(PrivateFileMode(file.parent_path()))) == 0 &&
                         ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) &&
                         ::fsync(fd) == 0;
    // Saved here because close may change errno.
    const int cause = errno;
    ::close(fd);
    std::error_code error;
    if (written)
        fs::rename(temporary, file, error);
    if (!written || error) {
        fs::remove(temporary, error);
        throw WriteError(file, written ? EIO : cause);
    }
}

}  // namespace

std::string LoadTokenKey(const fs::path& file)
{
    if (std::string key = ReadKey(file); IsKey(key))
        return key;
    std::string key = http::NewSessionId() + http::NewSessionId();
    WriteKey(file, key);
    return key;
}

}  // namespace zelmora
