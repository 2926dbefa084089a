#include "editor/import/RtfReader.h"

#include "editor/import/CodePages.h"
#include "editor/import/RtfTableBuilder.h"

#include "platform/Errors.h"
#include "platform/Utf8Text.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace zelmora {

namespace {

enum class TDest { Text, Skip, FontTable, ColorTable, Picture };
enum class TBorderOwner { None, Table, Cell };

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

struct TFontEntry {
    std::string Name;
    int CodePage = 0;
};

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

int TwipsToPixels(long long twips)
{
    return static_cast<int>(std::clamp<long long>((twips + 7) / 15, -100000, 100000));
}

// Widths in RTF come with a unit: 2 fiftieths of a percent, 3 twips.
int PreferredWidth(int unit, long long value)
{
    if (unit == 2)
        return -static_cast<int>(std::clamp<long long>(value / 50, 0, 100));
    if (unit == 3)
        return std::max(0, TwipsToPixels(value));
    return 0;
}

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
    TBorderOwner borderOwner_ = TBorderOwner::None;
    TRtfCellDef cellDef_;
    int padUnit_ = 0, spaceUnitL_ = 0, spaceUnitT_ = 0, cellWidthUnit_ = 0, rowWidthUnit_ = 0;
    long long padding_ = 0, spacingL_ = 0, spacingT_ = 0, cellWidth_ = 0, rowWidth_ = 0;

    std::optional<TRichPicture> picture_;
    bool pictureUsable_ = false;
    int pictureNibble_ = -1;
    long long picW_ = 0, picH_ = 0, picGoalW_ = 0, picGoalH_ = 0, scaleX_ = 100, scaleY_ = 100;
};

TRichData TParser::Run()
{
    if (in_.substr(0, 5) != "{\\rtf")
        throw Error("the file is not an RTF document");
    while (pos_ < in_.size()) {
        const char c = in_[pos_];
        if (c == '{') {
            ++pos_;
            PushGroup();
        } else if (c == '}') {
            ++pos_;
            if (stack_.empty())
                Fail("a group is closed that was never opened");
            PopGroup();
            if (stack_.empty())
                break;
        } else if (c == '\\') {
            ++pos_;
            if (pos_ >= in_.size())
                Fail("the file ends inside a control word");
            const char next = in_[pos_];
            if (!IsLetter(next)) {
                ++pos_;
                ControlSymbol(next);
                continue;
            }
            const std::size_t start = pos_;
            while (pos_ < in_.size() && IsLetter(in_[pos_]) && pos_ - start < 32)
                ++pos_;
            const std::string_view word = in_.substr(start, pos_ - start);
            bool negative = false;
            bool hasParam = false;
            long long param = 0;
            if (pos_ < in_.size() && in_[pos_] == '-') {
                negative = true;
                ++pos_;
            }
            int digits = 0;
            while (pos_ < in_.size() && in_[pos_] >= '0' && in_[pos_] <= '9') {
                if (++digits <= 10)
                    param = param * 10 + (in_[pos_] - '0');
                hasParam = true;
                ++pos_;
            }
            if (negative)
                param = -param;
            if (pos_ < in_.size() && in_[pos_] == ' ')
                ++pos_;
            if (stack_.empty())
                Fail("text stands outside the document's group");
            ControlWord(word, hasParam, param);
        } else {
            ++pos_;
            if (stack_.empty())
                Fail("text stands outside the document's group");
            Character(c);
        }
    }
    if (!stack_.empty())
        throw Error("the file ends before its last group is closed");
    return std::move(document_);
}

void TParser::PushGroup()
{
    if (static_cast<int>(stack_.size()) >= TRtfReader::kMaxDepth)
        Fail("groups are nested deeper than " + std::to_string(TRtfReader::kMaxDepth));
    FlushBytes();
    if (stack_.empty())
        stack_.emplace_back();
    else
        stack_.push_back(stack_.back());
}

void TParser::PopGroup()
{
    FlushBytes();
    const TDest dest = State().Dest;
    if (dest == TDest::FontTable && fontEntry_ >= 0 && !fontBytes_.empty()) {
        // An entry without its closing semicolon still names its font.
        Character(';');
    }
    if (stack_.size() == 1) {
        // The document's group closes: what is still open belongs to the document.
        FlushRun();
        if (!paragraph_.empty())
            EndParagraph();
        CloseTablesAbove(0);
    }
    stack_.pop_back();
    styleDirty_ = true;
    if (dest == TDest::Picture && (stack_.empty() || State().Dest != TDest::Picture))
        EndPicture();
}

int TParser::CodePage()
{
    const auto found = fonts_.find(State().Font);
    if (found != fonts_.end() && found->second.CodePage != 0)
        return found->second.CodePage;
    return documentCodePage_;
}

TRichTextStyle TParser::CurrentStyle()
{
    const TGroupState& state = State();
    TRichTextStyle style;
    const auto font = fonts_.find(state.Font);
    if (font != fonts_.end())
        style.FontName = font->second.Name;
    style.Size = state.HalfPoints / 2.0;
    style.Bold = state.Bold;
    style.Italic = state.Italic;
    style.Underline = state.Underline;
    style.VShift = state.VShift;
    if (state.ColorIndex > 0 && state.ColorIndex < static_cast<int>(colors_.size()) && colors_[state.ColorIndex])
        style.Color = *colors_[state.ColorIndex];
    return style;
}

void TParser::FlushBytes()
{
    if (bytes_.empty())
        return;
    std::string text;
    codePages_.Decode(bytesCodePage_, bytes_, text);
    bytes_.clear();
    AppendText(text);
}

void TParser::AppendText(std::string_view utf8)
{
    if (utf8.empty())
        return;
    if (styleDirty_) {
        TRichTextStyle style = CurrentStyle();
        if (!run_.empty() && !(style == runStyle_))
            FlushRun();
        runStyle_ = std::move(style);
        styleDirty_ = false;
    }
    const int level = ParagraphLevel();
    if (level != paragraphLevel_ && (!run_.empty() || !paragraph_.empty())) {
        // Content of another nesting depth without a paragraph mark between them.
        EndParagraph();
    }
    paragraphLevel_ = level;
    run_.append(utf8);
}

void TParser::Emit(std::string_view utf8)
{
    if (State().Dest != TDest::Text || State().Hidden)
        return;
    FlushBytes();
    AppendText(utf8);
}

void TParser::FlushRun()
{
    FlushBytes();
    if (run_.empty())
        return;
    TRichItem item;
    item.Text = std::move(run_);
    item.Style = runStyle_;
    paragraph_.push_back(std::move(item));
    run_.clear();
}

TRichData& TParser::Container(int level)
{
    CloseTablesAbove(level);
    while (static_cast<int>(tables_.size()) < level)
        tables_.emplace_back();
    return level == 0 ? document_ : tables_[static_cast<std::size_t>(level - 1)].CurrentCell();
}

void TParser::CloseTablesAbove(int level)
{
    while (static_cast<int>(tables_.size()) > level) {
        TRtfTableBuilder builder = std::move(tables_.back());
        tables_.pop_back();
        if (!builder.HasRows())
            continue;
        TRichItem item;
        item.Kind = TRichItem::TKind::Table;
        item.Table = builder.Build();
        TRichData& parent =
            tables_.empty() ? document_ : tables_.back().CurrentCell();
        parent.Add(std::move(item), kParaLeft);
    }
}

void TParser::EndParagraph()
{
    FlushRun();
    const int align = State().Align;
    const int level = paragraphLevel_;
    if (paragraph_.empty())
        return;
    TRichData& target = Container(level);
    bool first = true;
    for (TRichItem& item : paragraph_) {
        target.Add(std::move(item), first ? align : -1);
        first = false;
    }
    paragraph_.clear();
}

void TParser::EndCell(int level)
{
    FlushRun();
    if (!paragraph_.empty()) {
        paragraphLevel_ = level;
        EndParagraph();
    }
    Container(level);
    tables_[static_cast<std::size_t>(level - 1)].EndCell();
    paragraphLevel_ = level;
}

void TParser::EndRow(int level)
{
    FlushRun();
    if (!paragraph_.empty()) {
        paragraphLevel_ = level;
        EndParagraph();
    }
    Container(level);
    tables_[static_cast<std::size_t>(level - 1)].EndRow(rowDefs_[level]);
}

void TParser::Character(char c)
{
    TGroupState& state = State();
    switch (state.Dest) {
    case TDest::Skip:
        return;
    case TDest::FontTable:
        if (c == ';') {
            if (fontEntry_ >= 0) {
                TFontEntry& entry = fonts_[fontEntry_];
                entry.Name.clear();
                codePages_.Decode(entry.CodePage != 0 ? entry.CodePage : documentCodePage_, fontBytes_, entry.Name);
                entry.Name = Trim(entry.Name);
            }
            fontBytes_.clear();
        } else if (c != '\r' && c != '\n') {
            fontBytes_.push_back(c);
        }
        return;
    case TDest::ColorTable:
        if (c == ';') {
            colors_.push_back(colorGiven_ ? std::optional<std::uint32_t>((red_ << 16) | (green_ << 8) | blue_)
                                          : std::nullopt);
            red_ = green_ = blue_ = 0;
            colorGiven_ = false;
        }
        return;
    case TDest::Picture: {
        if (c == ' ' || c == '\r' || c == '\n' || c == '\t')
            return;
        const int value = HexValue(c);
        if (value < 0)
            Fail("picture data holds a character that is not hexadecimal");
        if (pictureNibble_ < 0) {
            pictureNibble_ = value;
        } else {
            picture_->Bytes.push_back(static_cast<char>((pictureNibble_ << 4) | value));
            pictureNibble_ = -1;
        }
        return;
    }
    case TDest::Text:
        break;
    }
    if (c == '\r' || c == '\n' || state.Hidden)
        return;
    if (static_cast<unsigned char>(c) >= 0x80) {
        HexByte(static_cast<unsigned char>(c));
        return;
    }
    if (c == '\t') {
        AppendText("\t");
        return;
    }
    FlushBytes();
    AppendText(std::string_view(&c, 1));
}

void TParser::HexByte(unsigned char byte)
{
    TGroupState& state = State();
    if (state.Dest == TDest::FontTable) {
        fontBytes_.push_back(static_cast<char>(byte));
        return;
    }
    if (state.Dest == TDest::Picture) {
        picture_->Bytes.push_back(static_cast<char>(byte));
        return;
    }
    if (state.Dest != TDest::Text || state.Hidden)
        return;
    const int codePage = CodePage();
    if (!bytes_.empty() && codePage != bytesCodePage_)
        FlushBytes();
    bytesCodePage_ = codePage;
    bytes_.push_back(static_cast<char>(byte));
}

void TParser::UnicodeChar(long long value)
{
    if (value < 0)
        value += 65536;
    const auto unit = static_cast<char32_t>(value & 0xFFFF);
    TGroupState& state = State();
    SkipFallback();
    if (state.Dest == TDest::FontTable) {
        std::string utf8;
        AppendUtf8(utf8, unit);
        // Kept as bytes of the font's name; ASCII-compatible code pages pass UTF-8 bytes on unchanged only
        // for ASCII, so a Unicode name replaces the entry's code page.
        if (fontEntry_ >= 0) {
            fonts_[fontEntry_].CodePage = 65001;
            fontBytes_ += utf8;
        }
        return;
    }
    if (state.Dest != TDest::Text || state.Hidden)
        return;
    char32_t cp = unit;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        highSurrogate_ = static_cast<char16_t>(unit);
        return;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
        if (highSurrogate_ == 0)
            return;
        cp = 0x10000 + ((static_cast<char32_t>(highSurrogate_) - 0xD800) << 10) + (unit - 0xDC00);
    }
    highSurrogate_ = 0;
    std::string utf8;
    AppendUtf8(utf8, cp);
    FlushBytes();
    AppendText(utf8);
}

void TParser::SkipFallback()
{
    // The ANSI stand-in after \uN: \ucN characters, where \'hh counts as one; a group stops it.
    int left = State().Uc;
    while (left > 0 && pos_ < in_.size()) {
        const char c = in_[pos_];
        if (c == '{' || c == '}')
            return;
        if (c == '\r' || c == '\n') {
            ++pos_;
            continue;
        }
        if (c == '\\') {
            if (pos_ + 1 >= in_.size())
                return;
            const char next = in_[pos_ + 1];
            if (next == '\'') {
                pos_ += std::min<std::size_t>(4, in_.size() - pos_);
            } else if (IsLetter(next)) {
                // A control word stands for one character here; \binN is not skipped over.
                std::size_t p = pos_ + 1;
                while (p < in_.size() && IsLetter(in_[p]))
                    ++p;
                if (in_.substr(pos_ + 1, p - pos_ - 1) == "bin")
                    return;
                if (p < in_.size() && in_[p] == '-')
                    ++p;
                while (p < in_.size() && in_[p] >= '0' && in_[p] <= '9')
                    ++p;
                if (p < in_.size() && in_[p] == ' ')
                    ++p;
                pos_ = p;
            } else {
                pos_ += 2;
            }
        } else {
            ++pos_;
        }
        --left;
    }
}

void TParser::ControlSymbol(char symbol)
{
    switch (symbol) {
    case '\'': {
        if (pos_ + 2 > in_.size())
            Fail("the file ends inside a hexadecimal character");
        const int high = HexValue(in_[pos_]);
        const int low = HexValue(in_[pos_ + 1]);
        if (high < 0 || low < 0)
            Fail("a hexadecimal character is broken");
        pos_ += 2;
        HexByte(static_cast<unsigned char>(high * 16 + low));
        return;
    }
    case '*': {
        // An ignorable destination: read only when its word is one of ours.
        const std::size_t save = pos_;
        while (pos_ < in_.size() && (in_[pos_] == '\r' || in_[pos_] == '\n' || in_[pos_] == ' '))
            ++pos_;
        if (pos_ + 1 < in_.size() && in_[pos_] == '\\' && IsLetter(in_[pos_ + 1])) {
            std::size_t end = pos_ + 1;
            while (end < in_.size() && IsLetter(in_[end]))
                ++end;
            const std::string_view word = in_.substr(pos_ + 1, end - pos_ - 1);
            if (word == "shppict" || word == "nesttableprops" || word == "fldinst")
                return;
        }
        pos_ = save;
        State().Dest = TDest::Skip;
        return;
    }
    case '{': case '}': case '\\':
        Character(symbol);
        return;
    case '~':
        Emit("\u00A0");
        return;
    case '_':
        Emit("\u2011");
        return;
    case '\r': case '\n':
        ControlWord("par", false, 0);
        return;
    default:
        return;
    }
}

bool TParser::Destination(std::string_view word, bool)
{
    static const std::string_view kSkipped[] = {
        "stylesheet", "info", "listtable", "listoverridetable", "header", "headerl", "headerr", "headerf",
        "footer", "footerl", "footerr", "footerf", "fldinst", "footnote", "annotation", "pntext", "listtext",
        "pn", "nonshppict", "xe", "tc", "txe", "bkmkstart", "bkmkend", "revtbl", "rsidtbl", "filetbl",
        "generator", "themedata", "colorschememapping", "latentstyles", "datastore", "xmlnstbl", "mmathPr",
        "pgdsctbl", "object", "objdata", "template", "private", "atnid", "atnauthor", "comment", "do",
        "picprop", "blipuid", "nonesttables", "userprops", "docvar", "ftnsep", "ftnsepc", "aftnsep", "aftnsepc", "background"};
    TGroupState& state = State();
    if (word == "fonttbl") {
        state.Dest = TDest::FontTable;
        return true;
    }
    if (word == "colortbl") {
        state.Dest = TDest::ColorTable;
        colors_.clear();
        return true;
    }
    if (word == "pict") {
        FlushRun();
        state.Dest = TDest::Picture;
        picture_.emplace();
        pictureUsable_ = false;
        pictureNibble_ = -1;
        picW_ = picH_ = picGoalW_ = picGoalH_ = 0;
        scaleX_ = scaleY_ = 100;
        return true;
    }
    if (std::find(std::begin(kSkipped), std::end(kSkipped), word) != std::end(kSkipped)) {
        state.Dest = TDest::Skip;
        return true;
    }
    return false;
}

void TParser::EndPicture()
{
    if (!picture_)
        return;
    TRichPicture picture = std::move(*picture_);
    picture_.reset();
    if (!pictureUsable_ || picture.Bytes.empty() || stack_.empty() || State().Dest != TDest::Text)
        return;
    const long long w = picGoalW_ > 0 ? picGoalW_ * scaleX_ / 100 / 15 : picW_;
    const long long h = picGoalH_ > 0 ? picGoalH_ * scaleY_ / 100 / 15 : picH_;
    picture.Width = static_cast<int>(std::clamp<long long>(w, 0, 100000));
    picture.Height = static_cast<int>(std::clamp<long long>(h, 0, 100000));
    TRichItem item;
    item.Kind = TRichItem::TKind::Picture;
    item.Picture = std::move(picture);
    const int level = ParagraphLevel();
    if (level != paragraphLevel_ && !paragraph_.empty())
        EndParagraph();
    paragraphLevel_ = level;
    FlushRun();
    paragraph_.push_back(std::move(item));
}

void TParser::ControlWord(std::string_view word, bool hasParam, long long param)
{
    TGroupState& state = State();
    if (word != "bin")
        FlushBytes();
    if (state.Dest == TDest::Skip && word != "bin")
        return;
    if (word == "bin") {
        if (param < 0 || static_cast<unsigned long long>(param) > in_.size() - pos_)
            Fail("binary data of " + std::to_string(param) + " bytes runs past the end of the file");
        if (state.Dest == TDest::Picture)
            picture_->Bytes.append(in_.substr(pos_, static_cast<std::size_t>(param)));
        pos_ += static_cast<std::size_t>(param);
        return;
    }
    if (Destination(word, false))
        return;
    if (word == "u") {
        UnicodeChar(param);
        return;
    }
    const int value = static_cast<int>(std::clamp<long long>(param, -1000000000, 1000000000));
    const bool on = !hasParam || param != 0;

    if (state.Dest == TDest::FontTable) {
        if (word == "f") {
            fontEntry_ = value;
            fonts_[value];
            fontBytes_.clear();
        } else if (word == "fcharset" && fontEntry_ >= 0) {
            fonts_[fontEntry_].CodePage = TCodePages::CharsetCodePage(value);
        } else if (word == "cpg" && fontEntry_ >= 0 && value > 0) {
            fonts_[fontEntry_].CodePage = value;
        }
        return;
    }
    if (state.Dest == TDest::ColorTable) {
        const int byte = std::clamp(value, 0, 255);
        if (word == "red")
            red_ = byte, colorGiven_ = true;
        else if (word == "green")
            green_ = byte, colorGiven_ = true;
        else if (word == "blue")
            blue_ = byte, colorGiven_ = true;
        return;
    }
    if (state.Dest == TDest::Picture) {
        if (word == "pngblip")
            picture_->Format = TRichPicture::TFormat::Png, pictureUsable_ = true;
        else if (word == "jpegblip")
            picture_->Format = TRichPicture::TFormat::Jpeg, pictureUsable_ = true;
        else if (word == "dibitmap")
            picture_->Format = TRichPicture::TFormat::Dib, pictureUsable_ = true;
        else if (word == "wmetafile" || word == "emfblip" || word == "macpict" || word == "wbitmap")
            pictureUsable_ = false;
        else if (word == "picw")
            picW_ = value;
        else if (word == "pich")
            picH_ = value;
        else if (word == "picwgoal")
            picGoalW_ = value;
        else if (word == "pichgoal")
            picGoalH_ = value;
        else if (word == "picscalex")
            scaleX_ = std::clamp(value, 1, 10000);
        else if (word == "picscaley")
            scaleY_ = std::clamp(value, 1, 10000);
        return;
    }
    // Character formatting.
    if (word == "plain") {
        state.Font = defaultFont_;
        state.HalfPoints = 24;
        state.Bold = state.Italic = state.Underline = state.Hidden = false;
        state.ColorIndex = 0;
        state.VShift = 0;
    } else if (word == "f") {
        state.Font = value;
    } else if (word == "fs") {
        state.HalfPoints = std::clamp(value, 1, 3276);
    } else if (word == "b") {
        state.Bold = on;
    } else if (word == "i") {
        state.Italic = on;
    } else if (word == "ul" || word == "uld" || word == "uldb" || word == "ulw" || word == "uldash" ||
               word == "ulth" || word == "ulwave") {
        state.Underline = on;
    } else if (word == "ulnone") {
        state.Underline = false;
    } else if (word == "cf") {
        state.ColorIndex = value;
    } else if (word == "sub") {
        state.VShift = -1;
    } else if (word == "super") {
        state.VShift = 1;
    } else if (word == "nosupersub") {
        state.VShift = 0;
    } else if (word == "v") {
        state.Hidden = on;
    } else if (word == "uc") {
        state.Uc = std::clamp(value, 0, 16);
    } else if (word == "deff") {
        defaultFont_ = value;
        if (state.Font < 0)
            state.Font = value;
    } else if (word == "ansicpg") {
        if (value > 0)
            documentCodePage_ = value;
    }
    // Paragraph formatting.
    else if (word == "pard") {
        state.Align = kParaLeft;
        state.InTable = false;
        state.Itap = 1;
    } else if (word == "ql" || word == "qj" || word == "qd") {
        state.Align = kParaLeft;
    } else if (word == "qc") {
        state.Align = kParaCenter;
    } else if (word == "qr") {
        state.Align = kParaRight;
    } else if (word == "intbl") {
        state.InTable = true;
    } else if (word == "itap") {
        state.Itap = std::clamp(value, 0, 64);
        state.InTable = state.Itap > 0;
    } else if (word == "par" || word == "sect" || word == "page") {
        FlushBytes();
        paragraphLevel_ = ParagraphLevel();
        EndParagraph();
    } else if (word == "cell") {
        EndCell(1);
    } else if (word == "nestcell") {
        EndCell(std::max(2, state.Itap));
    } else if (word == "row") {
        EndRow(1);
    } else if (word == "nestrow") {
        EndRow(std::max(2, state.Itap));
    }
    // Special characters.
    else if (word == "tab") {
        Emit("\t");
    } else if (word == "line") {
        Emit(" ");
    } else if (word == "emdash") {
        Emit("\u2014");
    } else if (word == "endash") {
        Emit("\u2013");
    } else if (word == "bullet") {
        Emit("\u2022");
    } else if (word == "lquote") {
        Emit("\u2018");
    } else if (word == "rquote") {
        Emit("\u2019");
    } else if (word == "ldblquote") {
        Emit("\u201C");
    } else if (word == "rdblquote") {
        Emit("\u201D");
    }
    // Table definitions.
    else if (word == "trowd") {
        RowDef() = TRtfRowDef{};
        cellDef_ = TRtfCellDef{};
        borderOwner_ = TBorderOwner::None;
        padUnit_ = spaceUnitL_ = spaceUnitT_ = cellWidthUnit_ = rowWidthUnit_ = 0;
        padding_ = spacingL_ = spacingT_ = cellWidth_ = rowWidth_ = 0;
    } else if (word == "trleft") {
        RowDef().Left = value;
    } else if (word == "trrh") {
        RowDef().Height = TwipsToPixels(std::abs(static_cast<long long>(value)));
    } else if (word == "trgaph") {
        if (padUnit_ == 0)
            RowDef().Padding = std::max(0, TwipsToPixels(value));
    } else if (word == "trpaddl") {
        padding_ = value;
    } else if (word == "trpaddfl") {
        padUnit_ = value;
        if (value == 3)
            RowDef().Padding = std::max(0, TwipsToPixels(padding_));
    } else if (word == "trspdl") {
        spacingL_ = value;
    } else if (word == "trspdfl") {
        if (value == 3)
            RowDef().HSpacing = std::max(0, TwipsToPixels(spacingL_)) * 2;
    } else if (word == "trspdt") {
        spacingT_ = value;
    } else if (word == "trspdft") {
        if (value == 3)
            RowDef().VSpacing = std::max(0, TwipsToPixels(spacingT_)) * 2;
    } else if (word == "trwWidth") {
        rowWidth_ = value;
        RowDef().Width = PreferredWidth(rowWidthUnit_, rowWidth_);
    } else if (word == "trftsWidth") {
        rowWidthUnit_ = value;
        RowDef().Width = PreferredWidth(rowWidthUnit_, rowWidth_);
    } else if (word.starts_with("trbrdr")) {
        borderOwner_ = TBorderOwner::Table;
    } else if (word.starts_with("clbrdr")) {
        borderOwner_ = TBorderOwner::Cell;
    } else if (word == "brdrs" || word == "brdrth" || word == "brdrdb" || word == "brdrsh" || word == "brdrdot" ||
               word == "brdrdash") {
        if (borderOwner_ == TBorderOwner::Table)
            RowDef().BorderWidth = std::max(RowDef().BorderWidth, 1);
        else if (borderOwner_ == TBorderOwner::Cell)
            cellDef_.BorderWidth = std::max(cellDef_.BorderWidth, 1);
    } else if (word == "brdrw") {
        const int width = std::clamp(TwipsToPixels(value), 1, 100);
        if (borderOwner_ == TBorderOwner::Table)
            RowDef().BorderWidth = std::max(RowDef().BorderWidth, width);
        else if (borderOwner_ == TBorderOwner::Cell)
            cellDef_.BorderWidth = std::max(cellDef_.BorderWidth, width);
    } else if (word == "brdrnone" || word == "brdrnil") {
        // No line here: the widths stay as the other sides give them.
    } else if (word == "brdrt" || word == "brdrb" || word == "brdrl" || word == "brdrr" || word == "box") {
        borderOwner_ = TBorderOwner::None;
    } else if (word == "clmgf") {
        cellDef_.HMergeFirst = true;
    } else if (word == "clmrg") {
        cellDef_.HMerged = true;
    } else if (word == "clvmgf") {
        cellDef_.VMergeFirst = true;
    } else if (word == "clvmrg") {
        cellDef_.VMerged = true;
    } else if (word == "clvertalt") {
        cellDef_.VAlign = TCellVAlign::Default;
    } else if (word == "clvertalc") {
        cellDef_.VAlign = TCellVAlign::Middle;
    } else if (word == "clvertalb") {
        cellDef_.VAlign = TCellVAlign::Bottom;
    } else if (word == "clcbpat") {
        if (value > 0 && value < static_cast<int>(colors_.size()))
            cellDef_.Color = colors_[static_cast<std::size_t>(value)];
    } else if (word == "clwWidth") {
        cellWidth_ = value;
    } else if (word == "clftsWidth") {
        cellWidthUnit_ = value;
    } else if (word == "cellx") {
        TRtfRowDef& def = RowDef();
        if (static_cast<int>(def.Cells.size()) >= TRtfTableBuilder::kMaxColumns)
            Fail("a table row defines more than " + std::to_string(TRtfTableBuilder::kMaxColumns) + " cells");
        cellDef_.Right = value;
        cellDef_.Width = PreferredWidth(cellWidthUnit_, cellWidth_);
        def.Cells.push_back(cellDef_);
        cellDef_ = TRtfCellDef{};
        cellWidth_ = 0;
        cellWidthUnit_ = 0;
        borderOwner_ = TBorderOwner::None;
    } else {
        return;
    }
    styleDirty_ = true;
}

}  // namespace

TRichData TRtfReader::Read(std::string_view rtf)
{
    return TParser(rtf).Run();
}

}  // namespace zelmora
