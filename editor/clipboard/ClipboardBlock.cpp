/*
 * Puts a four-byte length before a text and takes the text back out, working byte by byte so that
 * the machine's own byte order plays no part.
 */
#include "editor/clipboard/ClipboardBlock.h"

#include <cstdint>

namespace zelmora::editor {

namespace {
constexpr std::size_t kLengthBytes = 4;
}

std::string MakeClipboardBlock(std::string_view xml)
{
    const auto length = static_cast<std::uint32_t>(static_cast<std::int32_t>(xml.size()));
    std::string block;
    block.reserve(kLengthBytes + xml.size());
    for (int i = 0; i < 4; ++i)
        block += static_cast<char>((length >> (8 * i)) & 0xff);
    block += xml;
    return block;
}

std::optional<std::string_view> ReadClipboardBlock(std::string_view block)
{
    // Comes first because the subtraction below would wrap around for a block of fewer than four
    // bytes.
    if (block.size() < kLengthBytes)
        return std::nullopt;
    std::uint32_t raw = 0;
    for (int i = 0; i < 4; ++i)
        raw |= std::uint32_t(std::uint8_t(block[static_cast<std::size_t>(i)])) << (8 * i);
    const auto length = static_cast<std::int32_t>(raw);
    // Compared in 64 bits: a negative length must not pass as a huge unsigned one or wrap below the size.
    if (length < 0 || static_cast<std::int64_t>(length) > static_cast<std::int64_t>(block.size() - kLengthBytes))
        return std::nullopt;
    // The view points into the caller's block and is valid no longer than that.
    return block.substr(kLengthBytes, static_cast<std::size_t>(length));
}

}  // namespace zelmora::editor
