/*
 * Writes records as length, checksum and bytes, and finds them again in data that may be damaged
 * or cut short. Append and Read share the header layout and the checksum, so a change to either
 * must reach both sides. Read tries a frame at each position through FrameAt and searches onward
 * when none is whole there.
 */
#include "server/journal/JournalFrames.h"

#include "platform/Errors.h"

#include <array>
#include <optional>

namespace zelmora::journal {

namespace {

// Four bytes of length, then four of checksum; FrameAt reads the second at offset 4.
constexpr std::size_t kHeader = 8;

std::array<std::uint32_t, 256> MakeCrcTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1U) != 0 ? 0xEDB88320U ^ (value >> 1) : value >> 1;
        table[i] = value;
    }
    return table;
}

// Lowest byte first whatever the machine's own order: 258 is written as 02 01 00 00.
void PutU32(std::string& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFFU));
}

// Needs at least four bytes; FrameAt makes sure of them by checking for a whole header first.
std::uint32_t GetU32(std::string_view data)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(data[static_cast<std::size_t>(i)]);
    return value;
}

}  // namespace

std::uint32_t JournalFrames::Checksum(std::string_view data)
{
    static const std::array<std::uint32_t, 256> table = MakeCrcTable();
    std::uint32_t crc = 0xFFFFFFFFU;
    for (const char c : data)
        crc = table[(crc ^ static_cast<unsigned char>(c)) & 0xFFU] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFU;
}

void JournalFrames::Append(std::string& out, std::string_view record)
{
    // Checked before anything is written, so a refused record leaves `out` as it was.
    if (record.size() > kLongestRecord)
        throw Error("cannot journal a record of " + std::to_string(record.size()) + " bytes");
    PutU32(out, static_cast<std::uint32_t>(record.size()));
    PutU32(out, Checksum(record));
    out.append(record);
}

namespace {

// The frame that begins at `at`, when one begins there whole.
std::optional<std::string_view> FrameAt(std::string_view data, std::size_t at)
{
    // `at` must not exceed the size, or the unsigned subtraction would wrap round.
    if (data.size() - at < kHeader)
        return std::nullopt;
    const std::uint32_t length = GetU32(data.substr(at));
    // No record is empty: zeros (a file the system extended but never wrote) are no frame.
    if (length == 0 || length > JournalFrames::kLongestRecord || data.size() - at - kHeader < length)
        return std::nullopt;
    const std::string_view record = data.substr(at + kHeader, length);
    if (JournalFrames::Checksum(record) != GetU32(data.substr(at + 4)))
        return std::nullopt;
    return record;
}

}  // namespace

// The records are views into `data`, which must outlive them. With two 10-byte frames, a damaged
// first one gives damage {0, 10} and `whole` 20; a torn second one gives `whole` 10 and no damage.
std::vector<std::string_view> JournalFrames::Read(std::string_view data, std::size_t& whole,
                                                  std::vector<TDamage>* damage)
{
    std::vector<std::string_view> records;
    std::size_t at = 0;
    whole = 0;
    while (at < data.size()) {
        if (const std::optional<std::string_view> record = FrameAt(data, at)) {
            records.push_back(*record);
            at += kHeader + record->size();
            whole = at;
            continue;
        }
        // A frame not whole: the next whole one, if any, begins somewhere after it.
        std::size_t next = at + 1;
        // Goes byte by byte, because the length in a broken frame cannot be relied on to skip it.
        while (next < data.size() && !FrameAt(data, next))
            ++next;
        if (next >= data.size())
            break;
        if (damage != nullptr)
            damage->push_back(TDamage{at, next - at});
        at = next;
    }
    return records;
}

}  // namespace zelmora::journal
