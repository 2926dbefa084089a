#pragma once

#include <filesystem>

namespace zelmora::editor {

// Opens a saved document in the program the desktop has for its type. False when the desktop names
// no program for it or the program cannot be started: the caller tells the user then.
bool OpenWithDesktopProgram(const std::filesystem::path& file);

}  // namespace zelmora::editor
