#pragma once

#include "editor/settings/EditorSettings.h"
#include "platform/XmlDocument.h"
#include "platform/XslStyle.h"
#include "print/XpdViewer.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zelmora {
class TTestDoc;
}  // namespace zelmora

namespace zelmora::editor {

// How the examinee enters the answers: on the printed questions or on a separate sheet.
enum class TAnswerEntry { InTest = 0, Separately = 1 };

// What the paper copy dialog collects.
struct TPaperCopyRequest {
    std::string Title;
    std::string Teacher;
    int Variants = 1;
    // Index into the level choices: automatic, minimal, medium, maximal.
    int LevelChoice = 0;
    TAnswerEntry Entry = TAnswerEntry::InTest;
};

inline constexpr int kMinVariants = 1;
inline constexpr int kMaxVariants = 100;
// The style sheet below the program folder.
inline constexpr const char* kPrintStyleFile = "PrintStyle/test_print.xsl";
// The failures' own words, on the line below what the author is told.
inline constexpr std::string_view kPageFailure = "Cannot Parse XML";
inline constexpr std::string_view kStyleFailure = "Cannot alpy style sheet";

// The run level of a level choice, as the preview uses it: -1 automatic, 2 minimal, 1 medium, 0 maximal.
int RunLevelOfChoice(int choice);

// "b " when bold, "i " when italic, "u" when underlined; empty for a plain font.
std::string FontStyleText(const TFontSpec& font);

// The style sheet's parameters: three fonts, what to print and how answers are entered. A plain
// font sends no style; answers on a separate sheet send "0" for the examinee, mark and signature lines.
xml::XslParams PrintParams(const TSettingsValues& settings, TAnswerEntry entry);

print::TPageSettings PrintPage(const TPageLayout& page);

// The document handed to the style sheet: test-out of mode "print" with the title, the teacher and
// one variant per run of the test in list mode, each a fresh draw at the chosen level. The runs leave
// the test in the state of the last one. A run page that does not parse raises
// Error saying so in the author's words, with kPageFailure on the line below.
xml::DocPtr BuildPrintModel(TTestDoc& document, const TPaperCopyRequest& request);

// Where the paper copy comes from and goes to; the windows answer the two questions.
struct TPaperCopyTarget {
    std::filesystem::path StyleFile;
    // Where the test's pictures lie; their sources are relative to it.
    std::filesystem::path PictureFolder;
    // The file chosen by the user, nothing on cancel.
    std::function<std::optional<std::filesystem::path>()> ChooseFile;
    // Opens the saved file in the program registered for it; null leaves it.
    std::function<void(const std::filesystem::path&)> Open;
};

// The whole paper copy: the runs, the style sheet, the print document and the RTF file. The file is
// asked for only once the print document is made, so a failure never leaves a file behind. Raises
// Error naming the sheet in the author's words, kStyleFailure on the line below, when the sheet is
// missing or fails; a file that cannot be written raises Error naming it. Returns the file
// written, nothing when the user cancelled.
std::optional<std::filesystem::path> MakePaperCopy(TTestDoc& document, const TPaperCopyRequest& request,
                                                   const TSettingsValues& settings, const TPaperCopyTarget& target);

// The print document (UTF-8 XML) of the request, as MakePaperCopy renders it.
std::string PrintDocument(TTestDoc& document, const TPaperCopyRequest& request, const TSettingsValues& settings,
                          const std::filesystem::path& styleFile);

// Readies the test for a paper copy and puts it back after: answers are printed with their right
// values, and a test without sections gets back to none once the runs have made their automatic one.
class TPaperCopySession {
public:
    explicit TPaperCopySession(TTestDoc& document);
    TPaperCopySession(const TPaperCopySession&) = delete;
    TPaperCopySession& operator=(const TPaperCopySession&) = delete;
    ~TPaperCopySession() { Finish(); }

    bool HadSections() const { return hadSections_; }
    void Finish();

private:
    TTestDoc& document_;
    bool hadSections_;
};

}  // namespace zelmora::editor
