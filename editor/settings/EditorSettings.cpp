/*
 * Keeps the editor's settings in memory and moves them to and from an INI file; window placement
 * and column widths go to a separate layout file. LoadSettings fills Values, replacing absent
 * entries with defaults and forcing indexes into range, and SaveSettings writes the same keys
 * back, so the two must change together. Fonts travel as one text line and the encoding as its
 * name, each through a pair of converting functions. The object also remembers which text size
 * each view last received, to avoid applying it twice.
 */
#include "editor/settings/EditorSettings.h"

#include "desktop/SettingsFolders.h"
#include "desktop/WindowLayout.h"
#include "model/Vocabulary.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <system_error>

namespace zelmora::editor {

namespace {

// Succeeds only when the entire text is a decimal number that fits an int. "-1" parses, while "",
// "12pt", " 12" and "+12" give no value, because from_chars skips no spaces and takes no plus
// sign.
std::optional<int> ParseInteger(std::string_view text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [next, error] = std::from_chars(text.data(), end, value);
    // The comparison with end rejects trailing characters: for "12pt" from_chars reports success
    // but stops at 'p'.
    if (text.empty() || error != std::errc{} || next != end)
        return std::nullopt;
    return value;
}

// Changes ASCII letters only, independent of the locale, so bytes of multibyte UTF-8 characters
// stay intact.
std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return lower;
}

// Any nonzero number is true, which covers the -1 that FontToString writes; the words true and
// false are accepted in any letter case.
std::optional<bool> ParseFlag(std::string_view text)
{
    if (const auto number = ParseInteger(text))
        return *number != 0;
    const std::string lower = Lower(text);
    if (lower == "true")
        return true;
    if (lower == "false")
        return false;
    return std::nullopt;
}

// An out-of-range value goes to the nearest end, not to the default: with last = 2, a stored 7
// becomes 2 and -3 becomes 0.
int ReadIndex(const IniFile& ini, std::string_view section, std::string_view key, int defaultValue, int last)
{
    return std::clamp(ini.ReadInteger(section, key, defaultValue), 0, last);
}

// Tooltips of the item windows are on only at 2.
int ReadOnOffHint(const IniFile& ini, std::string_view key, int defaultValue)
{
    return ini.ReadInteger("HINT", key, defaultValue) == 2 ? 2 : 0;
}

// A damaged font entry costs only that font: the parsing error is caught here, so the rest of the
// settings still load.
TFontSpec ReadFont(const IniFile& ini, std::string_view key, const TFontSpec& defaultValue)
{
    if (!ini.ValueExists("RTF", key))
        return defaultValue;
    try {
        return FontFromString(ini.ReadString("RTF", key, ""));
    } catch (const Error&) {
        return defaultValue;
    }
}

}  // namespace

// Expects exactly "face;size;bold;italic;underline", for example "Arial;12;-1;0;0", and throws
// Error for anything else. The face itself is not checked and may be empty.
TFontSpec FontFromString(std::string_view text)
{
    std::vector<std::string_view> fields;
    // Empty fields are kept, so a trailing ';' after five fields makes a sixth and the text is
    // rejected; empty text yields one empty field and is rejected as well.
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(';', start);
        fields.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    // Builds the error without throwing it, so both checks below report the same message with the
    // full original text.
    const auto invalid = [&] { return Error(std::string(text) + " is not valid font value."); };
    if (fields.size() != 5)
        throw invalid();
    const auto size = ParseInteger(fields[1]);
    const auto bold = ParseFlag(fields[2]);
    const auto italic = ParseFlag(fields[3]);
    const auto underline = ParseFlag(fields[4]);
    if (!size || !bold || !italic || !underline)
        throw invalid();
    return TFontSpec{std::string(fields[0]), *size, *bold, *italic, *underline};
}

// Writes the form that FontFromString reads, with -1 for a set flag: Arial, 12, bold gives
// "Arial;12;-1;0;0".
std::string FontToString(const TFontSpec& font)
{
    const auto flag = [](bool set) { return set ? ";-1" : ";0"; };
    return font.Face + ";" + std::to_string(font.Size) + flag(font.Bold) + flag(font.Italic) + flag(font.Underline);
}

// Index 2 is the neutral size with factor 1.0. Values outside the table use its nearest end, so -1
// gives 0.75 and 9 gives 1.5.
double TextSizeZoomFactor(int textSize)
{
    static constexpr std::array<double, kTextSizeCount> factors = {0.75, 0.9, 1.0, 1.2, 1.5};
    // Clamping has to come before the cast, since a negative int would turn into a huge unsigned
    // index and at() would throw.
    return factors.at(static_cast<std::size_t>(std::clamp(textSize, 0, kTextSizeCount - 1)));
}

// Takes the folders of the current user; the other constructor uses the folders it is given.
// Neither reads the settings, so Values keeps its initial contents until LoadSettings runs.
TEditorSettings::TEditorSettings()
{
    InitIniFolders();
}

TEditorSettings::TEditorSettings(std::filesystem::path iniFolder, std::filesystem::path displFolder)
    : iniFolder_(std::move(iniFolder)), displFolder_(std::move(displFolder))
{
}

void TEditorSettings::InitIniFolders()
{
    const SettingsFolders folders = UserSettingsFolders("Quillary");
    iniFolder_ = folders.IniFolder;
    displFolder_ = folders.DisplFolder;
}

void TEditorSettings::LoadSettings()
{
    const IniFile ini(SettingsPath());
    // Defaults come from a fresh object and not from the current Values, so on a repeated load a
    // missing key returns to its default instead of keeping the last value.
    const TSettingsValues first;
    TSettingsValues& v = Values;
    v.RunMode = ReadIndex(ini, "RUN", "RUNMODE", first.RunMode, 2);
    v.RunLevel = ReadIndex(ini, "RUN", "RUNLEVEL", first.RunLevel, 3);
    v.TestAuthor = ini.ReadString("EDIT", "TESTAUTHOR", first.TestAuthor);
    v.QuestionShowMode = ReadIndex(ini, "EDIT", "QSTSHOWMODE", first.QuestionShowMode, 1);
    v.AnswerOutMode = ReadIndex(ini, "EDIT", "ANWOUTMODE", first.AnswerOutMode, 1);
    v.QuestionOutMode = ReadIndex(ini, "EDIT", "QSTOUTMODE", first.QuestionOutMode, 1);
    const std::string encoding = ini.ReadString("EDIT", "DEFAULTENCODING", "UTF-8");
    // Text size differs from the other indexes: a missing or out-of-range entry leaves the current
    // size alone instead of being clamped. The -1 default stands for "missing" because it fails
    // the range test.
    const int textSize = ini.ReadInteger("EDIT", "TEXTSIZE", -1);
    if (textSize >= 0 && textSize < kTextSizeCount)
        v.TextSize = textSize;
    v.PrintTitle = ini.ReadBool("RTF", "PRINTTITLE", first.PrintTitle);
    v.PrintVariant = ini.ReadBool("RTF", "PRINTVARIANT", first.PrintVariant);
    v.PrintTeacher = ini.ReadBool("RTF", "PRINTTEACHER", first.PrintTeacher);
    v.PrintUser = ini.ReadBool("RTF", "PRINTUSER", first.PrintUser);
    v.PrintMark = ini.ReadBool("RTF", "PRINTMARK", first.PrintMark);
    v.PrintSign = ini.ReadBool("RTF", "PRINTSIGN", first.PrintSign);
    v.DefaultFont = ReadFont(ini, "FONTDEF", first.DefaultFont);
    v.TitleFont = ReadFont(ini, "FONTTITLE", first.TitleFont);
    v.HeadlineFont = ReadFont(ini, "FONTHEADLINE", first.HeadlineFont);
    v.QuestHeadFont = ReadFont(ini, "FONTQUESTHEAD", first.QuestHeadFont);
    v.Page.PageWidth = ini.ReadInteger("RTF", "PAGEWIDTH", first.Page.PageWidth);
    v.Page.PageHeight = ini.ReadInteger("RTF", "PAGEHEIGHT", first.Page.PageHeight);
    v.Page.MarginRight = ini.ReadInteger("RTF", "MARGINRIGHT", first.Page.MarginRight);
    v.Page.MarginLeft = ini.ReadInteger("RTF", "MARGINLEFT", first.Page.MarginLeft);
    v.Page.MarginTop = ini.ReadInteger("RTF", "MARGINTOP", first.Page.MarginTop);
    v.Page.MarginBottom = ini.ReadInteger("RTF", "MARGINBOTTOM", first.Page.MarginBottom);
    // The key is spelled the same way in SaveSettings; changing only one side would lose the
    // stored orientation.
    v.Page.PagePortrait = ini.ReadBool("RTF", "PAGEPORTRAINT", first.Page.PagePortrait);
    v.Page.PageTwo = ini.ReadBool("RTF", "PAGETWO", first.Page.PageTwo);
    v.MainHint = ReadIndex(ini, "HINT", "MAIN", first.MainHint, 2);
    v.SectEditHint = ReadOnOffHint(ini, "SEDIT", first.SectEditHint);
    v.QuestSelectHint = ReadOnOffHint(ini, "QSELECT", first.QuestSelectHint);
    v.SectSelectHint = ReadOnOffHint(ini, "SSELECT", first.SectSelectHint);
    v.MarkPassed = ini.ReadBool("CHECK", "MARKPASSED", first.MarkPassed);
    v.MarkWarning = ini.ReadBool("CHECK", "MARKWARNING", first.MarkWarning);
    // Turns the stored name back into an index; an unknown name selects entry 0.
    SelectEncoding(encoding);
}

void TEditorSettings::SaveSettings() const
{
    std::error_code error;
    // The error code overload keeps a folder problem from throwing at this point; the error value
    // itself is not examined.
    std::filesystem::create_directories(iniFolder_, error);
    IniFile ini(SettingsPath());
    const TSettingsValues& v = Values;
    ini.WriteInteger("RUN", "RUNMODE", v.RunMode);
    ini.WriteInteger("RUN", "RUNLEVEL", v.RunLevel);
    ini.WriteString("EDIT", "TESTAUTHOR", v.TestAuthor);
    ini.WriteInteger("EDIT", "QSTSHOWMODE", v.QuestionShowMode);
    ini.WriteInteger("EDIT", "ANWOUTMODE", v.AnswerOutMode);
    ini.WriteInteger("EDIT", "QSTOUTMODE", v.QuestionOutMode);
    ini.WriteInteger("EDIT", "TEXTSIZE", v.TextSize);
    // The name is stored instead of the index, so the setting keeps its meaning if the list of
    // encodings is reordered.
    ini.WriteString("EDIT", "DEFAULTENCODING", GetDefaultEncoding());
    ini.WriteBool("RTF", "PRINTTITLE", v.PrintTitle);
    ini.WriteBool("RTF", "PRINTVARIANT", v.PrintVariant);
    ini.WriteBool("RTF", "PRINTTEACHER", v.PrintTeacher);
    ini.WriteBool("RTF", "PRINTUSER", v.PrintUser);
    ini.WriteBool("RTF", "PRINTMARK", v.PrintMark);
    ini.WriteBool("RTF", "PRINTSIGN", v.PrintSign);
    ini.WriteString("RTF", "FONTDEF", FontToString(v.DefaultFont));
    ini.WriteString("RTF", "FONTTITLE", FontToString(v.TitleFont));
    ini.WriteString("RTF", "FONTHEADLINE", FontToString(v.HeadlineFont));
    ini.WriteString("RTF", "FONTQUESTHEAD", FontToString(v.QuestHeadFont));
    ini.WriteInteger("RTF", "PAGEWIDTH", v.Page.PageWidth);
    ini.WriteInteger("RTF", "PAGEHEIGHT", v.Page.PageHeight);
    ini.WriteInteger("RTF", "MARGINRIGHT", v.Page.MarginRight);
    ini.WriteInteger("RTF", "MARGINLEFT", v.Page.MarginLeft);
    ini.WriteInteger("RTF", "MARGINTOP", v.Page.MarginTop);
    ini.WriteInteger("RTF", "MARGINBOTTOM", v.Page.MarginBottom);
    ini.WriteBool("RTF", "PAGEPORTRAINT", v.Page.PagePortrait);
    ini.WriteBool("RTF", "PAGETWO", v.Page.PageTwo);
    ini.WriteInteger("HINT", "MAIN", v.MainHint);
    ini.WriteInteger("HINT", "SEDIT", v.SectEditHint);
    ini.WriteInteger("HINT", "QSELECT", v.QuestSelectHint);
    ini.WriteInteger("HINT", "SSELECT", v.SectSelectHint);
    ini.WriteBool("CHECK", "MARKPASSED", v.MarkPassed);
    ini.WriteBool("CHECK", "MARKWARNING", v.MarkWarning);
    // Comes after every write, so the file is saved once with the complete set of values.
    ini.Save();
}

// EncodingNames holds two runs of kEncodingCount entries, and the names used in the settings are
// in the second one, hence the offset. The index is clamped first so that the lookup stays inside
// that run.
std::string TEditorSettings::GetDefaultEncoding() const
{
    const int index = std::clamp(Values.EncodingIndex, 0, kEncodingCount - 1);
    return std::string(EncodingNames.at(static_cast<std::size_t>(kEncodingCount + index)));
}

// Matches exactly, including letter case, against the second run of names. Index 0 is set
// beforehand as the result when nothing matches.
void TEditorSettings::SelectEncoding(std::string_view xmlName)
{
    Values.EncodingIndex = 0;
    for (int index = 0; index < kEncodingCount; ++index)
        if (EncodingNames.at(static_cast<std::size_t>(kEncodingCount + index)) == xmlName)
            Values.EncodingIndex = index;
}

// Calls the view only when its last recorded size differs from the current one, so it can be
// called repeatedly at little cost. Views are told apart by address.
void TEditorSettings::ApplyTextSize(ITextSizeView& view)
{
    const auto applied = appliedTextSize_.find(&view);
    if (applied != appliedTextSize_.end() && applied->second == Values.TextSize)
        return;
    // Recorded before the call, so a view that throws isn't asked again for the same size.
    appliedTextSize_[&view] = Values.TextSize;
    // A view that cannot zoom keeps its size; the next change tries again.
    try {
        view.SetTextSize(Values.TextSize);
    } catch (const std::exception&) {
    }
}

// Must be called when a view goes away. Otherwise a new view created at the same address could be
// taken for the old one and never receive its size.
void TEditorSettings::ForgetView(const ITextSizeView& view)
{
    appliedTextSize_.erase(&view);
}

// Returns "key=value" lines in the form WriteIniSection accepts, taken from the settings file or
// the layout file depending on the flag.
std::vector<std::string> TEditorSettings::ReadIniSection(std::string_view section, bool settingsFile) const
{
    const IniFile ini(settingsFile ? SettingsPath() : LayoutPath());
    std::vector<std::string> lines;
    for (const std::string& key : ini.Keys(section))
        lines.push_back(key + "=" + ini.ReadString(section, key, ""));
    return lines;
}

void TEditorSettings::WriteIniSection(std::string_view section, const std::vector<std::string>& lines,
                                      bool settingsFile) const
{
    // The folder and the path below are chosen by the same flag, so the folder created is the one
    // for the file being written.
    const std::filesystem::path& folder = settingsFile ? iniFolder_ : displFolder_;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    IniFile ini(settingsFile ? SettingsPath() : LayoutPath());
    for (const std::string& line : lines) {
        // Only the first '=' separates, so "a=b=c" stores "b=c" under "a". Lines without '=' or
        // with an empty key are skipped, while an empty value is written.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos || equals == 0)
            continue;
        ini.WriteString(section, std::string_view(line).substr(0, equals), std::string_view(line).substr(equals + 1));
    }
    ini.Save();
}

// This and the next three functions open the layout file anew on each call and keep no layout
// state here. The section name is the link between saving and restoring, so both calls for a
// window or header must pass the same one.
void TEditorSettings::RestoreFormPlacement(QWidget& form, std::string_view section, bool restorePosition) const
{
    desktop::TWindowLayout(LayoutPath()).RestoreFormPlacement(form, section, restorePosition);
}

void TEditorSettings::SaveFormPlacement(const QWidget& form, std::string_view section) const
{
    desktop::TWindowLayout(LayoutPath()).SaveFormPlacement(form, section);
}

void TEditorSettings::RestoreColumnWidths(QHeaderView& header, std::string_view section) const
{
    desktop::TWindowLayout(LayoutPath()).RestoreColumnWidths(header, section);
}

void TEditorSettings::SaveColumnWidths(const QHeaderView& header, std::string_view section) const
{
    desktop::TWindowLayout(LayoutPath()).SaveColumnWidths(header, section);
}

}  // namespace zelmora::editor
