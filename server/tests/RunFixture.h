#pragma once

#include "model/TestParserObj.h"
#include "server/ErrorManager.h"
#include "server/PageBuilder.h"
#include "server/ResultRecorder.h"
#include "server/RunningTest.h"
#include "server/ServerLog.h"
#include "server/TestFileCache.h"
#include "server/TransformProcessor.h"
#include "server/tests/ServerFixture.h"

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

namespace zelmora::testing {

// Checks that a page built by the server names its elements and attributes as the style sheet's
// sample page tests/fixtures/pages/<sample> does: every element path of the page (down to the
// question, answer and message HTML, which is the author's) is in the sample with the same
// attribute names.
void ExpectSameShape(xmlDoc* page, const std::string& sample);

// A program folder laid out as installed, for running tests: the program folder "Programs" with
// the server's style sheet, the test storage and the profile folders, the test file schemas
// beside it, the database, and one user.
class RunFixture : public ServerFixture {
protected:
    RunFixture();

    const std::filesystem::path& Programs() const { return programs_; }
    TServerModules Modules();
    // Stores the runs that end, on its own thread, as the server does; made on first use.
    TResultRecorder& Recorder();
    // What the recorder logged.
    std::string RecorderLog();
    // Waits until every ended run is stored.
    void WaitForRecords();

    // A test of the storage in cache/<row.folder> with `content` as its Content.xml (the
    // capitals fixture when empty), appointed to the user.
    int AddStoredTest(const TestRow& row, const std::string& content = {});
    void WriteMarkProfile(const std::string& name, const std::string& xml);
    void WriteViewProfile(const std::string& name, const TViewProfile& profile);

    // The user's running test, made on first use.
    TRunningTest& Run();

    // The Reports rows of the user, oldest first, once every ended run is stored.
    struct ReportRow {
        int questCount, qAnswered, sectCount, sAnswered, timeSpend, maxRating, rating, percent, testTime;
        std::string mark, repFile, testFile;
    };
    std::vector<ReportRow> Reports();
    std::vector<std::string> ReportFiles();

    int userId_ = 0;
    std::filesystem::path programs_;
    TErrorManager errors_;
    TTestParserObj parser_;
    TTestFileCache testFiles_{parser_};
    TTransformProcessor transformer_;
    std::ostringstream recorderLog_;
    TServerLog serverLog_{recorderLog_};
    // Before the running test, which hands it its runs.
    std::unique_ptr<TResultRecorder> recorder_;
    std::unique_ptr<TRunningTest> run_;
};

}  // namespace zelmora::testing
