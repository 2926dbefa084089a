#pragma once

#include "model/TestParserObj.h"
#include "server/ErrorManager.h"
#include "server/PageBuilder.h"
#include "server/RunningTest.h"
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

    // A test of the storage in cache/<row.folder> with `content` as its Content.xml (the
    // capitals fixture when empty), appointed to the user.
    int AddStoredTest(const TestRow& row, const std::string& content = {});
    void WriteMarkProfile(const std::string& name, const std::string& xml);
    void WriteViewProfile(const std::string& name, const TViewProfile& profile);

    // The user's running test, made on first use.
    TRunningTest& Run();

    // The Reports rows of the user, oldest first.
    struct ReportRow {
        int questCount, qAnswered, sectCount, sAnswered, timeSpend, maxRating, rating, percent, testTime;
        std::string mark, repFile, testFile;
    };
    std::vector<ReportRow> Reports();
    std::vector<std::string> ReportFiles() const;

    int userId_ = 0;
    std::filesystem::path programs_;
    TErrorManager errors_;
    TTestParserObj parser_;
    TTransformProcessor transformer_;
    // What the modules of Modules() logged.
    std::ostringstream modulesLog_;
    std::unique_ptr<TRunningTest> run_;
};

}  // namespace zelmora::testing
