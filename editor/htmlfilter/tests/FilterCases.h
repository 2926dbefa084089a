#pragma once

#include "editor/htmlfilter/SXContentList.h"

#include <span>
#include <string>
#include <string_view>

namespace zelmora::testing {

// One HTML input and the filter's result, its runs joined with an answer field shown as "{answer}".
struct FilterCase {
    const char* name;
    std::string_view html;
    std::string_view expected;
};

// What the browser's editing commands write, office HTML pasted from a word processor, hostile
// markup, and the filter's own corner cases.
std::span<const FilterCase> EditorCases();
std::span<const FilterCase> OfficeCases();
std::span<const FilterCase> HostileCases();
std::span<const FilterCase> CornerCases();

std::string Rendered(const TSXContentList& content);

// A test file with one free-layout question holding `content`, an answer at each answer field.
std::string QuestionFile(const TSXContentList& content);

}  // namespace zelmora::testing
