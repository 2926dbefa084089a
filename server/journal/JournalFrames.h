#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora::journal {

// How records lie in a journal file: each one framed by its length and a checksum, so that a
// record the system did not finish writing (a crash in the middle of a write) is told from a whole
// one. Frames are only ever appended. A reader that meets a frame that is not whole looks for the
// next whole one after it: bytes damaged in the middle cost only the frames they hit, and what
// follows the last whole frame is a torn end.
//
//   frame := length (4 bytes, little-endian) checksum (4 bytes, CRC-32 of the record) record
class JournalFrames {
public:
    // Records longer than this are refused when written and end the reading when read.
    static constexpr std::size_t kLongestRecord = 16 * 1024 * 1024;

    // Appends the framed record to `out`.
    static void Append(std::string& out, std::string_view record);

    // Bytes between two whole frames that are no whole frame.
    struct TDamage {
        std::size_t Offset = 0;
        std::size_t Bytes = 0;
    };

    // The whole frames of `data`, in order; `whole` is set to where the last of them ends, so that
    // what follows (a torn last frame) can be cut off. Damaged parts between whole frames are
    // added to `damage` when given.
    static std::vector<std::string_view> Read(std::string_view data, std::size_t& whole,
                                              std::vector<TDamage>* damage = nullptr);

    static std::uint32_t Checksum(std::string_view data);
};

}  // namespace zelmora::journal
