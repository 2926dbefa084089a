#pragma once

#include "print/XpdViewer.h"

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

}  // namespace zelmora::print::testing
