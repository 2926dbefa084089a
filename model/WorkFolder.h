#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zelmora {

// The editor's private working folder: the open test's content.xml and its pictures. Empty until
// CreateTempFolder has run.
const std::filesystem::path& WorkFolder();

// Makes a fresh folder with a random name below the system's temporary folder, readable only by
// its owner, and returns it. The name is claimed by creating it, so another process can never hand
// us a folder it prepared. Raises Error with the user's message when no folder can be made.
std::filesystem::path MakeTempFolder();
// Makes the working folder with MakeTempFolder.
void CreateTempFolder();

// Deletes the entries of `folder` whose names match `mask` ("*" and "?" wildcards, letter case
// ignored; "*.*" matches every name). Folders are emptied first; links are removed, never
// followed. Failures of single deletions are ignored.
void ClearFolder(const std::filesystem::path& folder, std::string_view mask);

// A random file name with `extension` (with its dot) that no file in the working folder has yet.
std::string MakeTempFileName(std::string_view extension);
// The same for any folder: editing surfaces may work in a folder of their own.
std::string MakeTempFileName(const std::filesystem::path& folder, std::string_view extension);

}  // namespace zelmora
