/*
 * Makes and checks tokens of 57 characters: eight hex digits of the time in seconds, a sign-in
 * digit, 16 digits of server seal and 32 of session seal. For joins them in that order, and Check
 * cuts them at the same places and computes both seals again from the key, so nothing is looked
 * up. Having two seals lets Check tell an old page of this server from a foreign one.
 */
#include "server/SessionTokens.h"

#include "platform/Hmac.h"
#include "platform/XmlDocument.h"

#include <cstdint>
#include <utility>

namespace zelmora {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

std::string Hex(std::string_view bytes, std::size_t digits)
{
    std::string text;
    // A byte gives two digits, so 16 digits take the first 8 bytes of the seal and leave the rest
    // out.
    for (std::size_t i = 0; text.size() < digits && i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        text += kHexDigits[byte >> 4];
        text += kHexDigits[byte & 0x0F];
    }
    return text;
}

// Every byte is looked at whatever the others are.
bool SameText(std::string_view a, std::string_view b)
{
    // Two empty texts do not match either.
    if (a.size() != b.size() || a.empty())
        return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

std::int64_t Seconds(TimePoint at)
{
    return std::chrono::duration_cast<std::chrono::seconds>(at.time_since_epoch()).count();
}

}  // namespace

TSessionTokens::TSessionTokens(std::string key, std::chrono::seconds maxAge)
    : key_(std::move(key)), maxAge_(maxAge)
{
}

std::string TSessionTokens::ServerSeal(std::string_view time) const
{
    // The leading words "page" and "session" keep the two seals apart, though both use one key.
    return Hex(HmacSha256(key_, "page " + std::string(time)), kServerSealDigits);
}

std::string TSessionTokens::SessionSeal(std::string_view time, std::string_view sessionId) const
{
    return Hex(HmacSha256(key_, "session " + std::string(time) + " " + std::string(sessionId)), kSessionSealDigits);
}

std::string TSessionTokens::For(std::string_view sessionId, bool signedIn, TimePoint now) const
{
    const auto seconds = static_cast<std::uint32_t>(Seconds(now));
    std::string time;
    // The highest four bits go first, with leading zeros kept: 1700000000 gives 6553f100, and a
    // signed-in page makes it 6553f1001.
    for (int shift = 28; shift >= 0; shift -= 4)
        time += kHexDigits[(seconds >> shift) & 0xFU];
    time += signedIn ? '1' : '0';
    return time + ServerSeal(time) + SessionSeal(time, sessionId);
}

// Reads the ninth character without checking a seal, so the token must have passed Check first.
bool TSessionTokens::SignedIn(std::string_view token) { return token.size() > 8 && token[8] == '1'; }

TSessionTokens::TPage TSessionTokens::Check(std::string_view sessionId, std::string_view token, TimePoint now) const
{
    // The length is checked first, so that the cuts below stay inside the token.
    if (token.size() != kTimeDigits + kServerSealDigits + kSessionSealDigits)
        return TPage::Foreign;
    const std::string_view time = token.substr(0, kTimeDigits);
    if (time.find_first_not_of(kHexDigits) != std::string_view::npos ||
        !SameText(token.substr(kTimeDigits, kServerSealDigits), ServerSeal(time)))
        return TPage::Foreign;
    const bool ours = SameText(token.substr(kTimeDigits + kServerSealDigits), SessionSeal(time, sessionId));
    // The digits were checked above, so stoul has a number to read. The bound is inclusive: with a
    // maximum age of 3600 seconds, 3600 is Current and 3601 is Old.
    const std::int64_t age = Seconds(now) - static_cast<std::int64_t>(std::stoul(std::string(time.substr(0, 8)), nullptr, 16));
    // A page from a moment ahead of now: the machine's clock was set back since.
    return ours && age >= 0 && age <= maxAge_.count() ? TPage::Current : TPage::Old;
}

void TSessionTokens::AddToPage(xmlDoc* page, std::string_view token)
{
    if (!token.empty())
        xml::SetAttribute(xmlDocGetRootElement(page), kFieldName, token);
}

}  // namespace zelmora
