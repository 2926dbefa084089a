#pragma once

#include "console/core/DataModule2.h"
#include "console/core/ResultsXml.h"
#include "console/reports/ReportTransform.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zelmora::console {

class TAppSettins;

enum class TReportKind { ResultsTable = 0, Protocol = 1 };

// A report as the viewer shows it and the exports transform it again.
struct TReport {
    TReportKind Kind = TReportKind::ResultsTable;
    std::string Caption;
    // A protocol's document; a results table keeps its rows instead, far smaller than their
    // document, and makes the document again for an export.
    xml::DocPtr Document;
    TResultList Table;
    xml::XslParams Params;
    std::string Html;
    // The folders the page may load files from: the style sheet's, and a protocol's test folder
    // with the pictures of its questions.
    std::vector<std::filesystem::path> Folders;
};

// What a long build tells its window, from the thread it runs on, and the window's cancel.
struct TReportSteps {
    std::atomic<bool> Cancelled{false};
    // 0 while the rows are read, 1 while the table is drawn.
    std::atomic<int> Stage{0};
    std::atomic<int> Position{0};
    // Twice the rows: one step per row read and one per row drawn.
    std::atomic<int> Maximum{0};
    // Called on the building thread after each step.
    std::function<void()> OnStep;
};

// Makes the results table and the testing protocol and exports them; no windows, so a worker
// thread can run it while a window shows the progress.
class TReportMaker {
public:
    TReportMaker(TDataModule2& module, TAppSettins& settings);

    // The table column of the main window's results list sort column; other columns keep `previous`.
    static int TableColumnOfList(int listColumn, int previous);
    // Takes the results list's sort order for the table.
    void TakeSortOrder();

    // The results the settings' filter selects; nothing when `steps` was cancelled.
    std::optional<TReport> MakeResultsTable(TReportSteps* steps = nullptr);
    TReport MakeProtocol(int resultKey);

    // RTF for a protocol and for a table saved under ".rtf" in any case, CSV otherwise.
    void Export(const TReport& report, const std::filesystem::path& file) const;

    int SortColumn = 0;
    bool SortAscending = true;

private:
    std::filesystem::path StyleFolder() const;

    TDataModule2& module_;
    TAppSettins& settings_;
};

// The plain text of a CSV print document made safe for spreadsheets: UTF-8 with a byte-order mark,
// CRLF line ends, every field quoted, and a field that a spreadsheet would run as a formula
// (= + - @, tab, CR first) turned into text by a leading apostrophe. Fields are split at the first
// unquoted comma, semicolon or tab of the text, which then separates them all.
std::string SafeCsv(const std::string& text);

// A report page in a temporary file of its own, removed with the object.
class TPageFile {
public:
    explicit TPageFile(const std::string& html);
    TPageFile(const TPageFile&) = delete;
    TPageFile& operator=(const TPageFile&) = delete;
    ~TPageFile();

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace zelmora::console
