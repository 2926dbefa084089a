#include "platform/PasswordHash.h"

#include "platform/Errors.h"
#include "platform/Utf8Text.h"

#include "yescrypt/alg-yescrypt.h"

#include <crypt.h>

#include <cerrno>
#include <cstring>
#include <optional>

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

// The memory yescrypt works in, one region a thread, mapped at the thread's first hash and kept
// for its later ones (libxcrypt's crypt_rn maps, faults in and unmaps the region on every call).
class ScratchRegion {
public:
    ScratchRegion() { yescrypt_init_local(&local_); }
    ~ScratchRegion() { yescrypt_free_local(&local_); }
    ScratchRegion(const ScratchRegion&) = delete;
    ScratchRegion& operator=(const ScratchRegion&) = delete;

    static ScratchRegion& ThisThreads()
    {
        thread_local ScratchRegion region;
        return region;
    }

    // yescrypt_r in this region: `output` (NUL-ended) on success, nullptr when yescrypt refuses.
    const char* Hash(std::string_view password, const std::string& setting, char* output, std::size_t size)
    {
        const auto* passwordBytes = reinterpret_cast<const uint8_t*>(password.empty() ? "" : password.data());
        const uint8_t* hashed = yescrypt_r(nullptr, &local_, passwordBytes, password.size(),
                                           reinterpret_cast<const uint8_t*>(setting.c_str()), nullptr,
                                           reinterpret_cast<uint8_t*>(output), size);
        // The region grows to what a hash's cost needs; one of a cost far above the programs' own
        // (a hand-made stored value) is given back at once rather than kept for good.
        constexpr std::size_t kKeptBytes = std::size_t(16) << 20;  // up to cost 5
        if (local_.aligned_size > kKeptBytes) {
            yescrypt_free_local(&local_);
            yescrypt_init_local(&local_);
        }
        return reinterpret_cast<const char*>(hashed);
    }

private:
    yescrypt_local_t local_;
};

// The hash of `password` under `setting` (a setting or a whole hash), exactly as libxcrypt's
// crypt_rn makes it, or nothing (errno set as crypt_rn sets it) when yescrypt refuses them.
std::optional<std::string> Yescrypt(std::string_view password, const std::string& setting)
{
    char output[CRYPT_OUTPUT_SIZE];
    // crypt_rn's own bound on the setting: room for it, '$', the hash and the NUL.
    if (setting.size() + 1 + kHashChars + 1 > sizeof output) {
        errno = ERANGE;
        return std::nullopt;
    }
    const char* hash = ScratchRegion::ThisThreads().Hash(password, setting, output, sizeof output);
    if (hash == nullptr) {
        errno = EINVAL;
        return std::nullopt;
    }
    return std::string(hash);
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
    std::optional<std::string> hash = Yescrypt(password, setting);
    if (!hash)
        throw Error("cannot hash a password: " + std::string(std::strerror(errno)));
    return *std::move(hash);
}

bool VerifyPassword(std::string_view password, std::string_view hash)
{
    if (!IsHashablePassword(password) || !IsPasswordHash(hash))
        return false;
    const std::optional<std::string> made = Yescrypt(password, std::string(hash));
    return made && SameBytes(*made, hash);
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
