// The console's results table of 100,000 results: the rows read from the database, then drawn by
// the report style sheet (the installed one when the source tree has it, else a plain table of the
// same data) with one progress step per result. peak_MB is the most memory the process has held.
#include "bench/SchoolFolder.h"
#include "console/reports/ReportMaker.h"
#include "console/settings/AppSettings.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace zelmora::console {
namespace {

namespace fs = std::filesystem;

constexpr int kUsers = 2'000;
constexpr int kResults = 100'000;
constexpr int kTests = 50;

constexpr const char* kPlainTable = R"xsl(<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html" encoding="UTF-8"/>
<xsl:param name="restitle"/>
<xsl:template match="/">
<html><head><title><xsl:value-of select="$restitle"/></title></head><body><table>
<xsl:for-each select="*/result"><xsl:message>progress-inc</xsl:message>
<tr><td><xsl:value-of select="concat(user/last-name, ' ', user/first-name)"/></td><td><xsl:value-of select="user/groop-name"/></td>
<td><xsl:value-of select="test"/></td><td><xsl:value-of select="summary/rating/current"/></td></tr>
</xsl:for-each></table></body></html>
</xsl:template>
</xsl:stylesheet>
)xsl";

class School {
public:
    School() : folder_({.Tests = kTests, .Users = kUsers, .Results = kResults})
    {
        settings_ = std::make_unique<TAppSettins>(folder_.Path() / "ini", folder_.Path() / "displ");
        // The page sheet includes the shared one beside it: the whole folder is copied.
        const fs::path installed = fs::path(ZELMORA_SOURCE_DIR) / "data/Programs/XSLStyles/admin";
        const fs::path styles = settings_->DefaultStyleFile.parent_path();
        fs::create_directories(styles);
        if (fs::exists(installed / "default.xsl"))
            fs::copy(installed, styles, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        else
            std::ofstream(settings_->DefaultStyleFile) << kPlainTable;
        module_ = std::make_unique<TDataModule2>(settings_->DataPaths());
        module_->Connect();
        maker_ = std::make_unique<TReportMaker>(*module_, *settings_);
    }

    ~School()
    {
        maker_.reset();
        module_.reset();
    }

    TReportMaker& Maker() { return *maker_; }

private:
    bench::TSchoolFolder folder_;
    std::unique_ptr<TAppSettins> settings_;
    std::unique_ptr<TDataModule2> module_;
    std::unique_ptr<TReportMaker> maker_;
};

School& TheSchool()
{
    static School school;
    return school;
}

void BM_ResultsTableOf100000(benchmark::State& state)
{
    TReportMaker& maker = TheSchool().Maker();
    for (auto _ : state) {
        TReportSteps steps;
        const std::optional<TReport> report = maker.MakeResultsTable(&steps);
        if (!report || steps.Position != 2 * kResults)
            state.SkipWithError("the table does not hold every result");
        else
            state.counters["html_MB"] = static_cast<double>(report->Html.size()) / 1e6;
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1e3;
}

BENCHMARK(BM_ResultsTableOf100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace zelmora::console
