#pragma once

#include "editor/options/PageLayout.h"

#include <array>
#include <optional>
#include <string>

namespace zelmora::editor {

// The page settings dialog's decisions: the numbers its fields show, the orientation labels, the
// paper the two sizes match, and whether a page leaves room for text.
class TPageSettings {
public:
    static constexpr int MaxLength = 500;
    // Positions in the paper list; the last one is "Другой...".
    static constexpr int PaperOther = 3;
    static const std::array<std::string, 4>& PaperNames();

    void Load(const TPageLayout& layout);
    TPageLayout Result() const;

    // 0 left, 1 right, 2 top, 3 bottom.
    void SetMargin(int which, int value);
    void SetPortrait(bool portrait);
    // A listed paper fills both sizes; "Другой..." keeps them.
    void SetPaper(int index);
    // The first size field (width in portrait, height in landscape) and the second.
    void SetSize1(int value);
    void SetSize2(int value);
    void SetTwoOnOne(bool twoOnOne) { twoOnOne_ = twoOnOne; }

    int Margin(int which) const { return margins_.at(which); }
    bool Portrait() const { return portrait_; }
    int Paper() const { return paper_; }
    int Size1() const { return size1_; }
    int Size2() const { return size2_; }
    bool TwoOnOne() const { return twoOnOne_; }
    std::string Label1() const;
    std::string Label2() const;

    // Why OK cannot take the page, or nothing when it can: a page without width or height, or margins
    // that leave no room for text, would make the paper copy lay its text out in a zero width.
    std::optional<std::string> Refusal() const;

private:
    void MatchPaper();

    std::array<int, 4> margins_ = {10, 10, 10, 10};
    bool portrait_ = true;
    int size1_ = 210;
    int size2_ = 297;
    int paper_ = 1;
    bool twoOnOne_ = false;
};

}  // namespace zelmora::editor
