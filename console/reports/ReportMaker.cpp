/*
 * Builds the results table and the testing protocol as HTML pages and exports them as RTF or CSV.
 * The rows or the protocol's XML go through a style sheet, and the report keeps that source with
 * its parameters, so Export can put the same data through another sheet. A table build may share a
 * set of steps with another thread, which carries progress out and a cancel in. The sort order is
 * taken beforehand, because the build reads the stored column and direction and not the list's
 * own.
 */
#include "console/reports/ReportMaker.h"

#include "console/core/ResultsXml.h"
#include "console/reports/ResultsTablePage.h"
#include "console/settings/AppSettings.h"
#include "platform/FileNames.h"
#include "platform/Utf8Text.h"
#include "print/XpdViewer.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace zelmora::console {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTableCaption = "Таблица результатов";
constexpr const char* kProtocolCaption = "Протокол тестирования";

// An empty font name leaves the face that print::TextStyle starts with.
print::TextStyle TextStyleOf(const TReportFont& font)
{
    print::TextStyle style;
    if (!font.Name.empty())
        style.face = font.Name;
    style.size = font.Size;
    style.bold = font.Bold;
    style.italic = font.Italic;
    style.underline = font.Underline;
    return style;
}

// The extension comes with its dot and the last one counts: "a.RTF" matches, "a.rtf.csv" does not.
bool IsRtfName(const fs::path& file)
{
    return SameTextNoCase(file.extension().string(), ".rtf");
}

// Inert for a spreadsheet: a field it would read as a formula becomes text.
std::string InertField(std::string field)
{
    // front() needs a character, so emptiness is tested first. A leading minus counts too: -5
    // becomes '-5.
    if (!field.empty() && std::string_view("=+-@\t\r").find(field.front()) != std::string_view::npos)
        field.insert(0, 1, '\'');
    return field;
}

// The apostrophe goes in first, then inner quotes are doubled and the whole is wrapped: =A1&"x"
// becomes "'=A1&""x""".
std::string QuotedField(const std::string& field)
{
    return "\"" + ReplaceAll(InertField(field), "\"", "\"\"") + "\"";
}

// Each quote mark flips the state, so a doubled one leaves it as it was. In "a,b";c the comma lies
// inside quotes and the semicolon is taken.
char SeparatorOf(const std::string& text)
{
    bool quoted = false;
    for (const char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == ',' || c == ';' || c == '\t'))
            return c;
    }
    return ',';
}

}  // namespace

// Walks the text once, gathering characters into a field and fields into a record, and writes the
// record when its line ends outside quotes. The line a ;"b;c" comes out as "a";"b;c".
std::string SafeCsv(const std::string& text)
{
    const char separator = SeparatorOf(text);
    std::string out = "\xEF\xBB\xBF";
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;     // inside quotes now
    bool wasQuoted = false;  // the field at hand had quotes: blanks outside them are the rendering's
    bool started = false;    // the record at hand has content
    const auto endField = [&] {
        fields.push_back(wasQuoted ? field : Trim(field));
        field.clear();
        wasQuoted = false;
    };
    // A line of nothing but spaces never sets `started` and writes no row; the reset still runs,
    // so its blanks do not leak into the next record.
    const auto endRecord = [&] {
        if (started) {
            endField();
            for (std::size_t i = 0; i < fields.size(); ++i)
                out += (i > 0 ? std::string(1, separator) : std::string()) + QuotedField(fields[i]);
            out += "\r\n";
        }
        fields.clear();
        field.clear();
        wasQuoted = false;
        started = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Two quotes in a row stand for one; skipping the second keeps it from closing the
            // field.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            // The first quote drops what was gathered before it. A later quoted part of the same
            // field is appended: "a" "b" gives ab.
            if (!wasQuoted)
                field.clear();
            quoted = wasQuoted = started = true;
        } else if (c == separator) {
            endField();
            // A separator alone makes a record, so a line holding just ";" gives two empty fields.
            started = true;
        } else if (c == '\n') {
            endRecord();
        } else if (c != '\r' && !(wasQuoted && c == ' ')) {
            field += c;
            started = started || c != ' ';
        }
    }
    // Writes a last line that has no line end of its own.
    endRecord();
    return out;
}

TPageFile::TPageFile(const std::string& html)
{
    std::string pattern = (fs::temp_directory_path() / "zelmora-report-XXXXXX.html").string();
    // mkstemps fills in the six X in place and creates the file; 5 is the length of ".html", which
    // has to stay behind them.
    const int descriptor = ::mkstemps(pattern.data(), 5);
    if (descriptor < 0)
        throw Error("cannot create file '" + pattern + "'");
    ::close(descriptor);
    path_ = pattern;
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out << html;
    // flush brings a failed write to light here. The destructor does not run when a constructor
    // throws, so the file is removed by hand.
    if (!out.flush()) {
        std::error_code ignored;
        fs::remove(path_, ignored);
        throw Error("cannot write file '" + path_.string() + "'");
    }
}

TPageFile::~TPageFile()
{
    // With an error code remove does not throw over a file that is already gone or cannot be
    // deleted.
    std::error_code ignored;
    fs::remove(path_, ignored);
}

// Both are kept by reference and must outlive the maker.
TReportMaker::TReportMaker(TDataModule2& module, TAppSettins& settings) : module_(module), settings_(settings) {}

int TReportMaker::TableColumnOfList(int listColumn, int previous)
{
    switch (listColumn) {
    case 0:
        return 3;  // test
    case 1:
        return 0;  // date and time
    case 2:
        return 1;  // user
    case 3:
        return 2;  // group
    default:
        return previous;
    }
}

void TReportMaker::TakeSortOrder()
{
    // The present column goes in as `previous`, so a list column without a counterpart leaves the
    // table's order column alone.
    SortColumn = TableColumnOfList(settings_.ResultsSort.Column, SortColumn);
    SortAscending = settings_.ResultsSort.Ascending;
}

fs::path TReportMaker::StyleFolder() const
{
    return settings_.DefaultStyleFile.parent_path();
}

// Reads the rows, then draws them. Without `steps` there is no way to cancel and the result always
// holds a report.
std::optional<TReport> TReportMaker::MakeResultsTable(TReportSteps* steps)
{
    TReport report;
    report.Kind = TReportKind::ResultsTable;
    report.Caption = kTableCaption;
    const TResultConditions conditions = settings_.ResultFilter.Conditions();
    const std::string orderBy = settings_.ResultsTable.GetOrderBy(SortColumn, SortAscending);
    TResultsXml builder(module_);
    if (steps == nullptr) {
        report.Table = builder.ReadResultList("result-list", conditions, orderBy);
    } else {
        TProcessSensor sensor;
        sensor.Cancelled = steps->Cancelled;
        // With 50 rows the maximum is 100: reading takes the position to 50, drawing takes it on
        // to 100.
        sensor.OnMax = [steps](TProcessSensor&, int value) { steps->Maximum = value * 2; };
        // The data layer starts at position 1 and moves on by one after each row.
        sensor.OnPosition = [steps](TProcessSensor& s, int value) {
            // Position 1 means that no row is done yet, so one is taken off and the first call
            // makes no step.
            steps->Position = value - 1;
            if (value > 1 && steps->OnStep)
                steps->OnStep();
            s.Cancelled = steps->Cancelled;
        };
        steps->Stage = 0;
        report.Table = builder.ReadResultList("results-list", conditions, orderBy, &sensor);
        if (steps->Cancelled)
            return std::nullopt;
        steps->Stage = 1;
    }
    report.Params = ParamsFromLines(settings_.ResultsTable.GetXslParams());
    TProgressInc onProgressInc;
    if (steps != nullptr) {
        onProgressInc = [steps] {
            ++steps->Position;
            if (steps->OnStep)
                steps->OnStep();
            return !steps->Cancelled;
        };
    }
    report.Folders = {StyleFolder()};
    try {
        report.Html = DrawResultsTable(report.Table, settings_.DefaultStyleFile, report.Params, StyleFolder(),
                                       onProgressInc);
    } catch (const Error&) {
        // A stopped transform raises the same error as a broken style sheet; the cancel flag tells
        // them apart.
        if (steps != nullptr && steps->Cancelled)
            return std::nullopt;
        throw;
    }
    // Catches a cancel that came after the last progress message, when the drawing ended normally.
    if (steps != nullptr && steps->Cancelled)
        return std::nullopt;
    return report;
}

TReport TReportMaker::MakeProtocol(int resultKey)
{
    TReport report;
    report.Kind = TReportKind::Protocol;
    report.Caption = kProtocolCaption;
    fs::path testFolder;
    report.Document = TResultsXml(module_).BuildProtocolXml(resultKey, testFolder);
    report.Folders = {StyleFolder()};
    if (!testFolder.empty()) {
        // Has to come before the style sheet runs: the page's base is the style folder, where
        // relative pictures of the test would not be found. The kept document holds the absolute
        // URLs too, so an export sees them.
        PrefixPictureSources(report.Document.get(), testFolder);
        report.Folders.push_back(testFolder);
    }
    report.Params = ParamsFromLines(settings_.TestProtocol.GetXslParams());
    report.Html = ApplyPageStyle(report.Document.get(), settings_.DefaultStyleFile, report.Params, StyleFolder());
    return report;
}

void TReportMaker::Export(const TReport& report, const fs::path& file) const
{
    const bool rtf = report.Kind == TReportKind::Protocol || IsRtfName(file);
    const fs::path style = rtf ? settings_.RtfExportStyleFile : settings_.CsvExportStyleFile;
    // Null for a protocol, which has its document at hand; a table's document lives until the
    // export ends.
    const xml::DocPtr table =
        report.Kind == TReportKind::ResultsTable ? TResultsXml::ListDocument(report.Table) : nullptr;
    const std::string document = ApplyReportStyle(table ? table.get() : report.Document.get(), style, report.Params);

    // A viewer per export: each kind starts from its own font and page.
    print::XpdViewer viewer;
    viewer.BaseFolder = StyleFolder();
    viewer.DefaultFont = TextStyleOf(report.Kind == TReportKind::Protocol ? settings_.TestProtocol.BaseFont
                                                                          : settings_.ResultsTable.TableFont);
    viewer.LoadDocument(document);
    viewer.RenderDocument();
    // CSV takes the rendered text and needs no page settings, so it leaves before they are set.
    if (!rtf) {
        ReplaceFileAtomically(file, SafeCsv(viewer.PlainText()));
        return;
    }
    const bool protocol = report.Kind == TReportKind::Protocol;
    // A4 in millimetres, 210 by 297 for a protocol and 297 by 210 for a table.
    viewer.PageSettings = print::TPageSettings{protocol ? 210 : 297, protocol ? 297 : 210, protocol, 10, 10, 10, 10,
                                               false};
    viewer.SaveRtf(file);
}

}  // namespace zelmora::console
