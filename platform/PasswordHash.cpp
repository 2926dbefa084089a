#include "platform/PasswordHash.h"

#include "platform/Errors.h"
#include "platform/Utf8Text.h"

#include <crypt.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace zelmora {

namespace {

constexpr std::string_view kYescryptPrefix = "$y$";
// The hash part of a yescrypt value: 32 bytes in crypt's base-64.
constexpr std::size_t kHashChars = 43;

bool IsCryptBase64(std::string_view text)
{
    for (const char c : text) {
        const bool valid = c == '.' || c == '/' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                           (c >= 'a' && c <= 'z');
        if (!valid)
            return false;
    }
    return !text.empty();
}

// Every byte is looked at whatever the others are, so the time taken tells nothing of where two
// values differ.
bool SameBytes(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    volatile unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference = difference | static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

// crypt_rn's output for `password` under `setting`, or nothing when the library refuses them.
std::unique_ptr<crypt_data> Crypt(const std::string& password, const std::string& setting)
{
    // Too large for the stack of a server thread; zeroed, as crypt_rn expects at first use.
    auto data = std::make_unique<crypt_data>();
    if (crypt_rn(password.c_str(), setting.c_str(), data.get(), sizeof *data) == nullptr)
        return nullptr;
    return data;
}

}  // namespace

bool IsHashablePassword(std::string_view password)
{
    return password.find('\0') == std::string_view::npos && password.size() < CRYPT_MAX_PASSPHRASE_SIZE;
}

std::string HashPassword(std::string_view password, unsigned long cost)
{
    if (!IsHashablePassword(password))
        throw Error("cannot hash a password that holds a NUL character or is " +
                    std::to_string(CRYPT_MAX_PASSPHRASE_SIZE) + " bytes long or longer");
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    // No random bytes passed: the library draws the salt from the system's random source.
    if (crypt_gensalt_rn(kYescryptPrefix.data(), cost, nullptr, 0, setting, sizeof setting) == nullptr)
        throw Error("cannot make a password salt of cost '" + std::to_string(cost) + "': " + std::strerror(errno));
    const std::unique_ptr<crypt_data> data = Crypt(std::string(password), setting);
    if (!data)
        throw Error("cannot hash a password: " + std::string(std::strerror(errno)));
    return data->output;
}

bool VerifyPassword(std::string_view password, std::string_view hash)
{
    if (!IsHashablePassword(password) || !IsPasswordHash(hash))
        return false;
    const std::unique_ptr<crypt_data> data = Crypt(std::string(password), std::string(hash));
    return data && SameBytes(data->output, hash);
}

bool IsPasswordHash(std::string_view stored)
{
    if (!stored.starts_with(kYescryptPrefix))
        return false;
    // "$y$" parameters "$" salt "$" hash, each in crypt's base-64.
    const std::vector<std::string> parts = SplitText(stored.substr(kYescryptPrefix.size()), '$');
    return parts.size() == 3 && IsCryptBase64(parts[0]) && IsCryptBase64(parts[1]) && IsCryptBase64(parts[2]) &&
           parts[2].size() == kHashChars && crypt_checksalt(std::string(stored).c_str()) == CRYPT_SALT_OK;
}

std::string StoredPassword(std::string_view typed)
{
    const std::string trimmed = Trim(typed);
    return trimmed.empty() ? std::string() : HashPassword(trimmed);
}

bool PasswordMatches(std::string_view stored, std::string_view posted)
{
    const std::string trimmed = Trim(stored);
    if (trimmed.empty())
        return posted.empty();
    return VerifyPassword(posted, trimmed);
}

bool PlainPasswordMatches(std::string_view stored, std::string_view posted)
{
    const std::string trimmed = Trim(stored);
    return !trimmed.empty() && IsHashablePassword(trimmed) && SameBytes(trimmed, posted);
}

void SpendPasswordCheck(std::string_view posted)
{
    // Made once, of a password nobody is told, at the cost of the stored hashes.
    static const std::string kNobodysHash = HashPassword("nobody's password");
    VerifyPassword(IsHashablePassword(posted) ? posted : std::string_view(), kNobodysHash);
}

}  // namespace zelmora
