/*
 * Turns RTF bytes into a TRichData tree in one pass. Run splits the input into braces, control
 * words and characters, and each group works on its own copy of the state at the top of stack_.
 * Text moves from bytes_ (still in a code page) to run_ (UTF-8 of one style), then to paragraph_
 * (items), and finally to the document or to the open cell of a table in tables_. Closing a
 * paragraph flushes the run, which flushes the bytes. Nested tables are built innermost first and
 * placed in their parent's cell.
 */
#include "editor/import/RtfReader.h"

#include "editor/import/RtfParser.h"

#include "platform/Utf8Text.h"

namespace zelmora {

namespace rtf {

TRichData TParser::Run()
{
    // A shorter input simply compares unequal. pos_ stays at 0, so the loop opens the document's
    // group by the normal path.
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
                // Ten digits reach 9999999999 at most, which long long holds; further digits are
                // consumed but dropped, so the sum cannot overflow.
                if (++digits <= 10)
                    param = param * 10 + (in_[pos_] - '0');
                hasParam = true;
                ++pos_;
            }
            if (negative)
                param = -param;
            // One space ends a control word and is part of it; a second one is text, so \b
            // followed by two spaces and x gives one space and x.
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
    if (dest == TDest::StyleSheet)
        styleEntry_ = -1;
    // EndParagraph reads the alignment from State(), so this has to happen before pop_back.
    if (stack_.size() == 1) {
        // The document's group closes: what is still open belongs to the document.
        FlushRun();
        if (!paragraph_.empty())
            EndParagraph();
        CloseTablesAbove(0);
    }
    stack_.pop_back();
    styleDirty_ = true;
    // A group nested in the picture's group also has Dest Picture, so the picture ends only when
    // the group around it has another destination. EndPicture looks at that outer state, hence
    // after the pop.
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
    // Cleared before AppendText, because that may call FlushRun, which comes back to FlushBytes;
    // bytes still held here would be decoded again without end.
    bytes_.clear();
    AppendText(text);
}

void TParser::AppendText(std::string_view utf8)
{
    if (utf8.empty())
        return;
    // The style is rebuilt only after something marked it dirty, not for each character. A run in
    // the old style goes to paragraph_ before runStyle_ is replaced; an equal style just continues
    // the run.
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
    // Deeper tables close first and missing levels are then opened, so level 2 with no table open
    // creates two builders. The returned reference lasts only until tables_ changes.
    CloseTablesAbove(level);
    while (static_cast<int>(tables_.size()) < level)
        tables_.emplace_back();
    return level == 0 ? document_ : tables_[static_cast<std::size_t>(level - 1)].CurrentCell();
}

void TParser::CloseTablesAbove(int level)
{
    while (static_cast<int>(tables_.size()) > level) {
        TRtfTableBuilder builder = std::move(tables_.back());
        // Popped before the parent is looked up, so that back() is then the enclosing table, or
        // the document is used when none is left.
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
    // Read after FlushRun, which can itself change paragraphLevel_.
    const int level = paragraphLevel_;
    // Returning before Container keeps an empty paragraph from closing or opening tables.
    if (paragraph_.empty())
        return;
    TRichData& target = Container(level);
    bool first = true;
    for (TRichItem& item : paragraph_) {
        // The first item brings the alignment that starts a paragraph; -1 makes the others
        // continue it.
        target.Add(std::move(item), first ? align : -1);
        first = false;
    }
    paragraph_.clear();
}

// Text left without a paragraph mark is moved to this cell's level. Container then places deeper
// tables in the cell before it is stored. level must be at least 1, as it indexes tables_[level -
// 1].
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
    case TDest::StyleSheet:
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
            // Red 255, green 128 and blue 0 give 0xFF8000. An entry with no components is stored
            // unset but still takes its index, so the entries after it keep their numbers.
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
    // Earlier bytes are decoded first so that they stay ahead of this character.
    FlushBytes();
    AppendText(std::string_view(&c, 1));
}

void TParser::EndPicture()
{
    if (!picture_)
        return;
    TRichPicture picture = std::move(*picture_);
    // Emptied before the checks, so a picture that is turned away leaves nothing behind for the
    // next one.
    picture_.reset();
    if (!pictureUsable_ || picture.Bytes.empty() || stack_.empty() || State().Dest != TDest::Text)
        return;
    // Goal sizes are twips, 15 to a pixel, and win over picW_ and picH_: 3000 at a scale of 50
    // gives 3000 * 50 / 100 / 15 = 100.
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
    // Text read before the picture must precede it in paragraph_.
    FlushRun();
    paragraph_.push_back(std::move(item));
}

}  // namespace rtf

TRichData TRtfReader::Read(std::string_view rtf)
{
    return rtf::TParser(rtf).Run();
}

}  // namespace zelmora
