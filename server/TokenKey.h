#pragma once

#include <filesystem>
#include <string>

namespace zelmora {

// The key that seals the tokens of the server's pages, kept in a private file of the data folder
// so that a page from before a restart still carries a token this server recognises. Made at the
// first start (256 bits from the kernel's cryptographic source, as 64 hex digits); a file that
// holds anything else is replaced by a new key. Raises Error naming the file when it can be
// neither read nor made.
std::string LoadTokenKey(const std::filesystem::path& file);

}  // namespace zelmora
