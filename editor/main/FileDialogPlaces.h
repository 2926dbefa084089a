#pragma once

#include <string>

namespace zelmora::editor {

// The folder the main window's file dialogs open in: that of the open test's file; empty (the
// dialog's own choice) while the test has no file.
std::string DialogFolder(const std::string& fileName, bool hasFile);

// The file a save dialog offers: the test's own file; for a test without one, the test's name made
// into a file name (characters no file name may hold become "_"), or the untitled name when that
// leaves nothing, with ".xtf".
std::string OfferedTestFile(const std::string& fileName, bool hasFile, const std::string& testName);

}  // namespace zelmora::editor
