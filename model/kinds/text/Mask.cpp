/*
 * Compiles an escaped pattern into alternating stars and literal runs, then matches whole values
 * against them. Compile builds the element list, and Matches walks it from left to right, moving
 * one position in the value past each literal. Both work in code points, so a cell covers one code
 * point whatever its length in UTF-8.
 */
#include "model/kinds/text/Mask.h"

#include "platform/Errors.h"
#include "platform/Utf8Text.h"

#include <string>

namespace zelmora {

namespace {

// The caller must make sure that at + cells.size() lies within the value; nothing is checked here.
bool CellsMatchAt(const TMaskStr& cells, std::u32string_view value, std::size_t at)
{
    for (std::size_t k = 0; k < cells.size(); ++k)
        if (!cells[k].AnyChar && cells[k].Char != value[at + k])
            return false;
    return true;
}

}  // namespace

void TMask::Compile(std::string_view text)
{
    std::vector<TMaskElement> elements;
    bool afterStar = false;
    // The first cell, or one after a star, opens a new literal and the others join it: a\*\*bc
    // becomes a, star, bc.
    auto appendCell = [&](TMaskCell cell) {
        if (elements.empty() || elements.back().Star)
            elements.emplace_back();
        elements.back().Chars.push_back(cell);
        afterStar = false;
    };
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t c = NextCodePoint(text, pos);
        if (c != U'\\') {
            appendCell({false, c});
            continue;
        }
        if (pos >= text.size())
            throw Error("Ошибка в синтаксисе. Ожидается символ после \\");
        const std::size_t escapedAt = pos;
        const char32_t escaped = NextCodePoint(text, pos);
        if (escaped == U'*') {
            // Stars in a row add nothing to the first, so they share one element.
            if (!afterStar)
                elements.push_back({{}, true});
            afterStar = true;
        } else if (escaped == U'?') {
            appendCell({true, 0});
        } else if (escaped == U'\\') {
            appendCell({false, U'\\'});
        } else {
            throw Error("Ошибка в синтаксисе. Недопустимый символ \\" +
                        std::string(text.substr(escapedAt, pos - escapedAt)));
        }
    }
    elements_ = std::move(elements);
}

bool TMask::Matches(std::u32string_view value) const
{
    // Each literal is taken at its leftmost place after the previous one; the first is held to
    // the start and the last to the end. No backtracking is needed: between stars, an earlier
    // place never leaves less room for what follows.
    std::size_t p = 0;
    // Wraps around for a mask without elements, but then the loop body that uses it does not run.
    const std::size_t lastIndex = elements_.size() - 1;
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        const TMaskElement& element = elements_[i];
        if (element.Star)
            continue;
        const std::size_t length = element.Chars.size();
        // p never passes value.size(), so the subtraction cannot wrap. This also stops literals
        // from overlapping: a\*a refuses "a", as nothing is left for the second a.
        if (length > value.size() - p)
            return false;
        std::size_t at = p;
        if (i == lastIndex) {
            // Must end at the last character.
            at = value.size() - length;
            // A mask that is one literal is held at both ends, so the lengths must be equal.
            if ((i == 0 && at != 0) || !CellsMatchAt(element.Chars, value, at))
                return false;
        } else if (i == 0) {
            if (!CellsMatchAt(element.Chars, value, 0))
                return false;
        } else {
            while (at + length <= value.size() && !CellsMatchAt(element.Chars, value, at))
                ++at;
            if (at + length > value.size())
                return false;
        }
        p = at + length;
    }
    return true;
}

}  // namespace zelmora
