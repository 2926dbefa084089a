#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <string>
#include <vector>

namespace zelmora::editor {

// What the font dialog hands back. A value is present only when it holds for the whole text: the
// caller set it from the selection, or the author chose it here. An absent value is not applied,
// so a selection of mixed fonts, sizes or colours keeps them.
struct TFontChoice {
    std::optional<std::string> Name;
    std::optional<std::string> Size;      // "1" to "7", the HTML font sizes
    std::optional<std::uint32_t> Color;   // 0xRRGGBB
    std::optional<bool> Bold;
    std::optional<bool> Italic;
    std::optional<bool> Underline;

    bool operator==(const TFontChoice&) const = default;
};

// The font dialog's decisions: which font and size entries are chosen, the swatch's colour and the
// style boxes, from the values the caller sets and the author's choices.
class TSelectFont {
public:
    TSelectFont(std::vector<std::string> fontNames, std::vector<std::string> sizes);

    const std::vector<std::string>& FontNames() const { return fontNames_; }
    const std::vector<std::string>& Sizes() const { return sizes_; }

    // The caller's values, from the text the dialog is opened on. A name is found whatever its
    // letter case; a name or size not in the list chooses no entry and stays unset.
    void SetFontName(const std::string& name);
    void SetSize(const std::string& size);
    void SetColor(std::uint32_t rgb) { color_ = rgb; }
    void SetBold(bool on) { bold_ = on; }
    void SetItalic(bool on) { italic_ = on; }
    void SetUnderline(bool on) { underline_ = on; }

    // The author's choices in the controls; -1 chooses nothing.
    void ChooseFont(int index);
    void ChooseSize(int index);
    // A style box's state; nothing for the half-checked state that leaves the text's styles alone.
    void ChooseBold(std::optional<bool> on) { bold_ = on; }
    void ChooseItalic(std::optional<bool> on) { italic_ = on; }
    void ChooseUnderline(std::optional<bool> on) { underline_ = on; }

    // -1 when no entry is chosen.
    int FontIndex() const { return fontIndex_; }
    int SizeIndex() const { return sizeIndex_; }
    std::optional<std::uint32_t> Color() const { return color_; }
    std::optional<bool> Bold() const { return bold_; }
    std::optional<bool> Italic() const { return italic_; }
    std::optional<bool> Underline() const { return underline_; }

    TFontChoice Result() const;

private:
    std::vector<std::string> fontNames_;
    std::vector<std::string> sizes_;
    int fontIndex_ = -1;
    int sizeIndex_ = -1;
    std::optional<std::uint32_t> color_;
    std::optional<bool> bold_;
    std::optional<bool> italic_;
    std::optional<bool> underline_;
};

}  // namespace zelmora::editor
