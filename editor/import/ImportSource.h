#pragma once

#include "editor/import/RichData.h"

#include <filesystem>
#include <string_view>

namespace zelmora {

// Plain text: one paragraph per line. UTF-8 when it has a byte-order mark or is valid UTF-8,
// UTF-16 with its byte-order mark, otherwise Windows-1251.
TRichData ReadPlainText(std::string_view bytes);

// The rich-text data of an import source by its extension (any letter case): ".rtf" or ".txt";
// other files give nothing. Raises Error naming the file when it cannot be read.
TRichData LoadImportSource(const std::filesystem::path& file);

}  // namespace zelmora
