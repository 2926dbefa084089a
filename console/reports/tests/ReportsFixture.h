#pragma once

#include "console/core/DataModule2.h"
#include "console/settings/AppSettings.h"
#include "server/tests/CommandServer.h"

#include <filesystem>
#include <memory>
#include <string>

namespace zelmora::console::testing {

// A program folder with a running server that has recorded one run of the capitals test over HTTP,
// the console's layer and settings on it, and the report style sheets the program installs in
// XSLStyles/admin.
class ReportsFixture : public zelmora::testing::CommandServer {
protected:
    ReportsFixture();

    // Copies the recorded result until the Reports table holds `count` rows; the copies start a
    // minute apart and the last one is marked `lastMark`.
    void FillResults(int count, const std::string& lastMark = "отлично");
    std::filesystem::path Styles() const { return Programs() / "XSLStyles" / "admin"; }
    std::filesystem::path Work() const { return folder_.Path() / "work"; }
    void WriteStyle(const std::string& name, const std::string& text);
    // The report file of the recorded result.
    std::filesystem::path ReportFile();

    TDataModule2 module_;
    std::unique_ptr<TAppSettins> settings_;
    // The key of the recorded result.
    int resultKey_ = 0;
    int testId_ = 0;
};

// An RTF sheet that leaves every text in the exporter's base font, for tests that replace the
// installed one.
extern const char* const kPlainRtfStyle;

}  // namespace zelmora::console::testing
