#pragma once

#include <string_view>
#include <vector>

namespace zelmora {

// One character of a mask: a given character or any character.
struct TMaskCell {
    bool AnyChar = false;
    char32_t Char = 0;
    bool operator==(const TMaskCell&) const = default;
};

using TMaskStr = std::vector<TMaskCell>;

// A star (any run of characters, the empty run included) or a literal run of cells.
struct TMaskElement {
    TMaskStr Chars;
    bool Star = false;
    bool operator==(const TMaskElement&) const = default;
};

// The compiled right value of a text answer. "\*" stands for any run, "\?" for any character and
// "\\" for a backslash; every other character for itself. The first literal is anchored at the
// start unless a star leads, the last at the end unless a star trails.
class TMask {
public:
    // Compiles `text` as written (the caller trims and upper-cases it); raises Error with the
    // user's message for a backslash before another character or at the end. A failed compile
    // leaves the mask as it was.
    void Compile(std::string_view text);
    // Whether `value` (already trimmed and upper-cased) fits. A mask without elements fits
    // everything. Takes time proportional to the value's length times the mask's.
    bool Matches(std::u32string_view value) const;

    const std::vector<TMaskElement>& Elements() const { return elements_; }

private:
    std::vector<TMaskElement> elements_;
};

}  // namespace zelmora
