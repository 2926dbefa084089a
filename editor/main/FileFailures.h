#pragma once

#include <exception>
#include <filesystem>
#include <string>

namespace zelmora::editor {

// What the teacher is told when a test or a document does not save, open or read: on the first line
// what happened to which file and what to do, on the second the system's own words.
std::string SaveFailureText(const std::filesystem::path& target, const std::exception& cause);
// A test written whole that its own checks refuse (a schema is missing, say): nothing reached `target`.
std::string UnreadableSaveText(const std::filesystem::path& target, const std::exception& cause);
std::string OpenFailureText(const std::filesystem::path& file, const std::exception& cause);
std::string ImportReadFailureText(const std::filesystem::path& file, const std::exception& cause);
std::string ImportWriteFailureText(const std::exception& cause);

}  // namespace zelmora::editor
