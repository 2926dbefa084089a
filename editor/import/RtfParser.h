#pragma once

#include "editor/import/CodePages.h"
#include "editor/import/RichData.h"
#include "editor/import/RtfRowDefReader.h"
#include "editor/import/RtfTableBuilder.h"

#include "platform/Errors.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The RTF reader's parser, shared by its two source files; nothing else includes it.
namespace zelmora::rtf {

// Where the characters of a group go.
enum class TDest { Text, Skip, FontTable, ColorTable, StyleSheet, Picture };

// The formatting and destination a group opens with and restores when it closes.
struct TGroupState {
    TDest Dest = TDest::Text;
    int Font = -1;
    int HalfPoints = 24;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    int ColorIndex = 0;
    int VShift = 0;
    bool Hidden = false;
    int Uc = 1;
    int Align = kParaLeft;
    bool InTable = false;
    int Itap = 1;
};

// What a character style of the style sheet says about raised and lowered text.
struct TCharStyle {
    // -1 lowered, 1 raised, 0 neither; unset when the style leaves it to the style it is based on.
    std::optional<int> VShift;
    int BasedOn = -1;
};

// One entry of the font table; a code page of 0 means the document's.
struct TFontEntry {
    std::string Name;
    int CodePage = 0;
};

inline int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

inline bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// One pass over an RTF document: groups, control words and text into rich-text data.
class TParser {
public:
    explicit TParser(std::string_view rtf) : in_(rtf) {}

    TRichData Run();

private:
    [[noreturn]] void Fail(const std::string& reason) const
    {
        throw Error(reason + " at byte " + std::to_string(pos_));
    }

    TGroupState& State() { return stack_.back(); }
    void PushGroup();
    void PopGroup();
    void ControlWord(std::string_view word, bool hasParam, long long param);
    void ControlSymbol(char symbol);
    bool Destination(std::string_view word, bool starred);
    void Character(char c);
    void HexByte(unsigned char byte);
    void UnicodeChar(long long value);
    void SkipFallback();
    void AppendText(std::string_view utf8);
    // Text that a control word stands for, kept only where text is read.
    void Emit(std::string_view utf8);
    void FlushBytes();
    void FlushRun();
    void EndParagraph();
    void EndCell(int level);
    void EndRow(int level);
    // Tables deeper than `level` are finished and placed in their parents.
    void CloseTablesAbove(int level);
    TRichData& Container(int level);
    int ParagraphLevel() { return State().InTable ? std::max(1, State().Itap) : 0; }
    TRtfRowDef& RowDef() { return rowDefs_[std::max(1, State().InTable ? State().Itap : 1)]; }
    TRichTextStyle CurrentStyle();
    // A style sheet's word: only character styles and their raised or lowered text are kept.
    void StyleSheetWord(std::string_view word, bool hasParam, int value);
    // The vertical position that character style `number` gives its text, when it gives one.
    std::optional<int> CharStyleShift(int number) const;
    int CodePage();
    void EndPicture();

    std::string_view in_;
    std::size_t pos_ = 0;
    std::vector<TGroupState> stack_;
    TCodePages codePages_;
    int documentCodePage_ = 1252;
    int defaultFont_ = -1;
    std::map<int, TFontEntry> fonts_;
    int fontEntry_ = -1;
    std::string fontBytes_;
    std::vector<std::optional<std::uint32_t>> colors_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colorGiven_ = false;
    std::map<int, TCharStyle> charStyles_;
    // The character style whose entry is being read; -1 in other entries of the style sheet.
    int styleEntry_ = -1;

    std::string bytes_;
    int bytesCodePage_ = 1252;
    std::string run_;
    TRichTextStyle runStyle_;
    bool styleDirty_ = true;
    char16_t highSurrogate_ = 0;
    std::vector<TRichItem> paragraph_;
    int paragraphLevel_ = 0;

    TRichData document_;
    // Level k (from 1) is the table open at nesting depth k.
    std::vector<TRtfTableBuilder> tables_;
    std::map<int, TRtfRowDef> rowDefs_;
    TRtfRowDefReader rowDefReader_;

    std::optional<TRichPicture> picture_;
    bool pictureUsable_ = false;
    int pictureNibble_ = -1;
    long long picW_ = 0, picH_ = 0, picGoalW_ = 0, picGoalH_ = 0, scaleX_ = 100, scaleY_ = 100;
};


}  // namespace zelmora::rtf
