#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace zelmora::test_file {

// Element and attribute words of the test file that its reader and writer share.

// Question elements by kind code.
inline constexpr std::array<std::string_view, 5> kKindElements = {"single", "check", "text", "number", "box"};

// Pool elements in the order of TSection::Pools(): base, maximum, middle, minimum level.
inline constexpr std::array<std::string_view, 4> kPoolElements = {"allout", "goodout", "midlout", "badout"};

// Result classes 0, 1, 2 in a message's idrating.
inline constexpr std::array<std::string_view, 3> kResultWords = {"good", "middle", "bad"};

inline constexpr std::string_view kSectionMessage = "sectmsg";
inline constexpr std::string_view kQuestionMessage = "questmsg";
// A reference list holding this token means every item (or every result class).
inline constexpr std::string_view kAll = "all";

// Elements that hold elements only: a saved file lays their children out on lines of their own.
inline constexpr std::array<std::string_view, 5> kBlockElements = {"test", "questions", "selector", "section",
                                                                   "messages"};

template <std::size_t N>
std::optional<int> IndexIn(const std::array<std::string_view, N>& words, std::string_view word)
{
    for (std::size_t i = 0; i < N; ++i)
        if (words[i] == word)
            return static_cast<int>(i);
    return std::nullopt;
}

}  // namespace zelmora::test_file
