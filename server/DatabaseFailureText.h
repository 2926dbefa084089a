#pragma once

#include <exception>
#include <filesystem>
#include <string>

namespace zelmora {

// What the server's log says when the database `file` does not open at the start: in Russian, with
// the cause and what the administrator does, the technical text on the line after.
std::string DatabaseFailureText(const std::filesystem::path& file, const std::exception& failure);

}  // namespace zelmora
