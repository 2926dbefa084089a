#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora::journal {

// How records lie in a journal file: each one framed by its length and a checksum, so that a
// record the system did not finish writing (a crash in the middle of a write) is told from a whole
// one. Frames are only ever appended; a reader stops at the first frame that is not whole.
//
//   frame := length (4 bytes, little-endian) checksum (4 bytes, CRC-32 of the record) record
class JournalFrames {
public:
    // Records longer than this are refused when written and end the reading when read.
    static constexpr std::size_t kLongestRecord = 16 * 1024 * 1024;

    // Appends the framed record to `out`.
    static void Append(std::string& out, std::string_view record);

    // The whole frames at the start of `data`, in order; `whole` is set to how many bytes they
    // take, so that what follows (a torn last frame) can be cut off.
    static std::vector<std::string_view> Read(std::string_view data, std::size_t& whole);

    static std::uint32_t Checksum(std::string_view data);
};

}  // namespace zelmora::journal
