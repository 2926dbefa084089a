#include "editor/import/RtfParser.h"

#include "platform/Utf8Text.h"

namespace zelmora::rtf {

namespace {

// Raised or lowered text as Word writes it (\super, \sub) and as LibreOffice writes a position of its own
// (\upN, \dnN in half points, 3 points when N is left out); 0 ends either.
std::optional<int> VShiftOf(std::string_view word, bool hasParam, int value)
{
    if (word == "super")
        return 1;
    if (word == "sub")
        return -1;
    if (word == "nosupersub")
        return 0;
    if (word == "up" || word == "dn") {
        const int halfPoints = hasParam ? value : 6;
        const int up = word == "up" ? halfPoints : -halfPoints;
        return (up > 0) - (up < 0);
    }
    return std::nullopt;
}

}  // namespace

// Reads the style sheet word by word. styleEntry_ names the character style being defined; -1
// means a paragraph, section or table style, whose words are passed over.
void TParser::StyleSheetWord(std::string_view word, bool hasParam, int value)
{
    if (word == "cs") {
        styleEntry_ = value;
        charStyles_[value];
    } else if (word == "s" || word == "ds" || word == "ts") {
        styleEntry_ = -1;
    } else if (styleEntry_ < 0) {
        return;
    } else if (word == "sbasedon") {
        charStyles_[styleEntry_].BasedOn = value;
    } else if (const std::optional<int> shift = VShiftOf(word, hasParam, value)) {
        charStyles_[styleEntry_].VShift = shift;
    }
}

// Looks for the shift in the style itself, then along its BasedOn chain. An unknown number or a
// chain without a shift gives nullopt, and \cs then leaves the current shift alone.
std::optional<int> TParser::CharStyleShift(int number) const
{
    // Bounded, so that styles based on each other in a ring end.
    for (int depth = 0; depth < 16; ++depth) {
        const auto style = charStyles_.find(number);
        if (style == charStyles_.end())
            return std::nullopt;
        if (style->second.VShift)
            return style->second.VShift;
        number = style->second.BasedOn;
    }
    return std::nullopt;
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
    // Bytes are gathered because one character may take several \'hh in a multi-byte code page.
    // One batch has one code page, so a change flushes the old batch first.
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
                // \'hh is four characters long; min keeps pos_ from passing the end of a cut-off
                // file.
                pos_ += std::min<std::size_t>(4, in_.size() - pos_);
            } else if (IsLetter(next)) {
                // A control word stands for one character here; \binN is not skipped over.
                std::size_t p = pos_ + 1;
                while (p < in_.size() && IsLetter(in_[p]))
                    ++p;
                // The raw data after \bin can hold braces and backslashes, so it is left to
                // ControlWord, which jumps over it by length.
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
            // For these words nothing changes but pos_, now at the word's backslash, and the word
            // is read next as usual. \shppict is not a destination here, so the \pict inside it is
            // read, while \nonshppict is skipped and the picture is not taken twice.
            if (word == "shppict" || word == "nesttableprops" || word == "fldinst")
                return;
            if (word == "cs" && State().Dest == TDest::StyleSheet)
                return;
        }
        // The position goes back to just after the star; the group's content is then read with
        // Dest at Skip, where ControlWord ignores every word but \bin.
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

// Returns true when the word opened a destination, which ends its handling in ControlWord; false
// sends it on to the other branches. Dest is set in the current group's state.
bool TParser::Destination(std::string_view word, bool)
{
    static const std::string_view kSkipped[] = {
        "info", "listtable", "listoverridetable", "header", "headerl", "headerr", "headerf",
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
    if (word == "stylesheet") {
        state.Dest = TDest::StyleSheet;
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
        // A picture counts as usable once a PNG, JPEG or DIB word names its format. Size and scale
        // are reset too, since a picture that leaves them out would otherwise take those of the
        // one before.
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

void TParser::ControlWord(std::string_view word, bool hasParam, long long param)
{
    TGroupState& state = State();
    // Text bytes held so far belong to the state before this word, which may change the font or
    // the code page, so they are flushed first.
    if (word != "bin")
        FlushBytes();
    // \bin gets through even in a skipped group, because its bytes must be jumped by count; read
    // as RTF, a brace among them would upset the groups.
    if (state.Dest == TDest::Skip && word != "bin")
        return;
    if (word == "bin") {
        // Comparing with the bytes that remain avoids the sum pos_ + param, which could overflow.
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
    if (state.Dest == TDest::StyleSheet) {
        StyleSheetWord(word, hasParam, value);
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
        // 24 half points are 12 points, the default size of TRichTextStyle.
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
    } else if (const std::optional<int> shift = VShiftOf(word, hasParam, value)) {
        state.VShift = *shift;
    } else if (word == "cs") {
        if (const std::optional<int> shift = CharStyleShift(value))
            state.VShift = *shift;
    } else if (word == "v") {
        state.Hidden = on;
    } else if (word == "uc") {
        state.Uc = std::clamp(value, 0, 16);
    } else if (word == "deff") {
        defaultFont_ = value;
        // A font already chosen in this group is kept; a number below 0 means none yet.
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
        // Level 1 belongs to \cell, so a \nestcell without a deeper \itap counts as level 2.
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
        // A forced line break becomes a space and does not end the paragraph.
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
    else if (word == "cellx" && static_cast<int>(RowDef().Cells.size()) >= TRtfTableBuilder::kMaxColumns) {
        // Checked before the reader sees the word, so a row already at the limit fails instead of
        // growing.
        Fail("a table row defines more than " + std::to_string(TRtfTableBuilder::kMaxColumns) + " cells");
    } else if (rowDefReader_.Apply(word, value, RowDef(), colors_)) {
        return;
    } else {
        return;
    }
    // Reached by formatting, paragraph and character words; row definitions and unknown words
    // return before it.
    styleDirty_ = true;
}

}  // namespace zelmora::rtf
