#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelmora::editor {

// The data of one clipboard format: the length of the XML text as a signed 32-bit little-endian
// number, then the text itself.
std::string MakeClipboardBlock(std::string_view xml);

// The XML text of a block, or nothing when the block cannot be trusted: shorter than its length
// field, a negative length, or a length past the end of the block. Bytes after the text are
// allowed, as a block may have been rounded up by whoever stored it.
std::optional<std::string_view> ReadClipboardBlock(std::string_view block);

}  // namespace zelmora::editor
