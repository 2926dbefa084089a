#pragma once

#include "print/XpdViewer.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zelmora::print::testing {

// A print document around `body`: the declaration and an xpd:body root.
std::string Document(std::string_view body);

// Renders `body` with a fresh viewer on A4 with 10 mm margins.
PrintContent Render(std::string_view body, const std::filesystem::path& baseFolder = {});
std::string RtfOf(std::string_view body, const std::filesystem::path& baseFolder = {});
std::string TextOf(std::string_view body);

// The items of the rendered document body.
const std::vector<Item>& Items(const PrintContent& content);
// The first table of the body; fails the test when there is none.
const Table& FirstTable(const PrintContent& content);

// What a shell command writes to its standard output.
std::string Output(const std::string& command);
// A path in single quotes for the shell.
std::string Quoted(const std::filesystem::path& path);
// Converts a document to PDF in `folder` with LibreOffice headless, in a profile of its own below
// `folder` so that parallel conversions do not meet; nothing when the conversion fails.
std::optional<std::filesystem::path> ConvertToPdf(const std::filesystem::path& document,
                                                  const std::filesystem::path& folder);

}  // namespace zelmora::print::testing
