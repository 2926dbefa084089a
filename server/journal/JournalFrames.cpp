#include "server/journal/JournalFrames.h"

#include "platform/Errors.h"

#include <array>

namespace zelmora::journal {

namespace {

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

void PutU32(std::string& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFFU));
}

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
    if (record.size() > kLongestRecord)
        throw Error("cannot journal a record of " + std::to_string(record.size()) + " bytes");
    PutU32(out, static_cast<std::uint32_t>(record.size()));
    PutU32(out, Checksum(record));
    out.append(record);
}

std::vector<std::string_view> JournalFrames::Read(std::string_view data, std::size_t& whole)
{
    std::vector<std::string_view> records;
    std::size_t at = 0;
    while (data.size() - at >= kHeader) {
        const std::uint32_t length = GetU32(data.substr(at));
        if (length > kLongestRecord || data.size() - at - kHeader < length)
            break;
        const std::string_view record = data.substr(at + kHeader, length);
        if (Checksum(record) != GetU32(data.substr(at + 4)))
            break;
        records.push_back(record);
        at += kHeader + length;
    }
    whole = at;
    return records;
}

}  // namespace zelmora::journal
