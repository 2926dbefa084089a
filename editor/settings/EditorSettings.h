#pragma once

#include "editor/options/PageLayout.h"

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class QHeaderView;
class QWidget;

namespace zelmora::editor {

// A font as the settings keep it: face, size in points and the three styles.
struct TFontSpec {
    std::string Face;
    int Size = 12;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;

    bool operator==(const TFontSpec&) const = default;
};

// "face;size;bold;italic;underline" with the flags written "-1"/"0". Reading takes any integer
// flag (true when not 0) and True/False in any case; any other text, or a count of fields other
// than five, raises Error "<value> is not valid font value.".
TFontSpec FontFromString(std::string_view text);
std::string FontToString(const TFontSpec& font);

// The values the user chooses in the options dialog, with the values of a first start.
struct TSettingsValues {
    int RunMode = 0;
    int RunLevel = 0;
    std::string TestAuthor;
    int QuestionShowMode = 0;
    int AnswerOutMode = 1;
    int QuestionOutMode = 1;
    int EncodingIndex = 0;  // into the first four entries of EncodingNames
    int TextSize = 2;
    bool PrintTitle = true;
    bool PrintVariant = true;
    bool PrintTeacher = true;
    bool PrintUser = true;
    bool PrintMark = true;
    bool PrintSign = true;
    TFontSpec DefaultFont{"Arial", 12, false, false, false};
    TFontSpec TitleFont{"Arial", 16, true, false, false};
    TFontSpec HeadlineFont{"courier", 12, false, false, false};
    TFontSpec QuestHeadFont{"courier", 12, true, false, false};
    TPageLayout Page;
    int MainHint = 1;         // 0 none, 1 over the first column, 2 over any column
    int SectEditHint = 2;     // 0 or 2
    int QuestSelectHint = 2;  // 0 or 2
    int SectSelectHint = 2;   // 0 or 2
    bool MarkPassed = true;
    bool MarkWarning = true;

    bool operator==(const TSettingsValues&) const = default;
};

inline constexpr int kTextSizeCount = 5;
inline constexpr int kEncodingCount = 4;

// The zoom factor of a browser view for text sizes 0 (smallest) to 4 (largest).
double TextSizeZoomFactor(int textSize);

// A browser view whose text can be made larger or smaller.
class ITextSizeView {
public:
    virtual ~ITextSizeView() = default;
    virtual void SetTextSize(int textSize) = 0;
};

// The editor's user settings (quillary.ini) and the layout of its windows (displ.ini). One object
// lives for the whole program; every window reads its values. User-interface thread only.
class TEditorSettings {
public:
    static constexpr std::string_view kSettingsFile = "quillary.ini";
    static constexpr std::string_view kLayoutFile = "displ.ini";

    // The files in the per-user folders (InitIniFolders).
    TEditorSettings();
    // The files in the given folders.
    TEditorSettings(std::filesystem::path iniFolder, std::filesystem::path displFolder);

    // Per-user config and data folders under Olmirex/Zelmora/1.1/Quillary, made when missing;
    // both files stay in the program folder when either cannot be made.
    void InitIniFolders();
    const std::filesystem::path& IniFolder() const { return iniFolder_; }
    const std::filesystem::path& DisplFolder() const { return displFolder_; }

    // A key that is missing or unreadable keeps the first-start value (a font too); list indexes
    // are brought into their range; a text size outside 0-4 keeps the size in force.
    void LoadSettings();
    void SaveSettings() const;

    TSettingsValues Values;

    // The XML name of the chosen encoding; choosing a name that is none of the four takes UTF-8.
    std::string GetDefaultEncoding() const;
    void SelectEncoding(std::string_view xmlName);

    // Sends the text size to a view that does not show it yet; each view gets each size once.
    void ApplyTextSize(ITextSizeView& view);
    // A view about to be destroyed, so that a new view at its address is sent the size.
    void ForgetView(const ITextSizeView& view);

    // "name=value" lines of one section of quillary.ini (settingsFile) or displ.ini. Writing sets
    // each line's key and leaves the section's other keys in place.
    std::vector<std::string> ReadIniSection(std::string_view section, bool settingsFile) const;
    void WriteIniSection(std::string_view section, const std::vector<std::string>& lines, bool settingsFile) const;

    // Window placement in displ.ini: left, top, height, width and maximized (when set the rest is
    // not applied), with a main window's toolbars under section + "_".
    void RestoreFormPlacement(QWidget& form, std::string_view section, bool restorePosition) const;
    void SaveFormPlacement(const QWidget& form, std::string_view section) const;
    // "Col<n>_w" for each column that does not size itself to its contents; 0 is not applied.
    void RestoreColumnWidths(QHeaderView& header, std::string_view section) const;
    void SaveColumnWidths(const QHeaderView& header, std::string_view section) const;

private:
    std::filesystem::path SettingsPath() const { return iniFolder_ / kSettingsFile; }
    std::filesystem::path LayoutPath() const { return displFolder_ / kLayoutFile; }

    std::filesystem::path iniFolder_;
    std::filesystem::path displFolder_;
    std::map<const ITextSizeView*, int> appliedTextSize_;
};

}  // namespace zelmora::editor
