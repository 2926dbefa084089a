#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zelmora::editor {

// One row of the symbol map's block list: a range of the Basic Multilingual Plane.
struct TUniBlock {
    std::uint32_t First;
    std::uint32_t Last;
    std::string_view Name;         // the block's standard English name
    std::string_view DisplayName;  // what the list shows
};

inline constexpr std::size_t kUnicodeBlockCount = 122;

// Row 0 is the whole plane from U+0020; rows 1-121 are the plane's blocks of Unicode 4.1 in code
// order (Basic Latin from U+0020, so that no control character is offered).
const std::array<TUniBlock, kUnicodeBlockCount>& UnicodeBlocks();

// The row whose range is exactly first-last; 0 (the whole plane) when there is none.
int FindUnicodeBlock(std::uint32_t first, std::uint32_t last);

}  // namespace zelmora::editor
