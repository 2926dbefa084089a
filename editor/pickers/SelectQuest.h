#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace zelmora {
class TQuestion;
class TSection;
}  // namespace zelmora

namespace zelmora::editor {

// A colour value keeps red in its low byte, then green, then blue; the callers use black and red.
inline constexpr std::uint32_t kBlackColor = 0;
inline constexpr std::uint32_t kRedColor = 255;

struct TRgb {
    int Red = 0;
    int Green = 0;
    int Blue = 0;
    bool operator==(const TRgb&) const = default;
};
TRgb ColorRgb(std::uint32_t color);

// What a row stands for: a question, a section or nothing (a result class); never owned.
using TExData = std::variant<std::monostate, const TQuestion*, const TSection*>;

// The object kept with each row of the question selection.
struct TExItem {
    std::string Text;
    std::uint32_t Color = kBlackColor;
    TExData Data;
};

// Which tooltip a row of the selection gets.
enum class TRowHint { None, FullText, QuestionHint, SectionHint };

// The rows of the question selection dialog and their ticks.
class TSelectQuest {
public:
    // Appends an unticked row.
    void AddItem(std::string text, TExData data, std::uint32_t color);
    int Count() const { return static_cast<int>(items_.size()); }
    // Raise EListError for an index outside the rows.
    bool Checked(int index) const;
    void SetChecked(int index, bool value);
    const TExItem& Item(int index) const;
    // Nothing for an index outside the rows.
    TExData ItemData(int index) const;

    // The tooltip over `row`: a level of 2 for its kind of object shows the object's own hint, any
    // other level the row's full text when it is wider than the list leaves room for
    // (`textWidth` >= `clientWidth` - 10). Rows without an object never get one.
    TRowHint RowHint(int row, int textWidth, int clientWidth, int questSelectHint, int sectSelectHint) const;

private:
    std::vector<TExItem> items_;
    std::vector<bool> checked_;
};

}  // namespace zelmora::editor
