#pragma once

#include "platform/Clock.h"
#include "platform/XmlDocument.h"
#include "profiles/ViewProfile.h"
#include "server/KeptPage.h"
#include "server/SelfRegistration.h"
#include "server/ServerModules.h"

#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora {

// The server's pages other than the test page: each page document (root `tc-out` holding one page
// element) and its HTML through the current style sheet. The test page is the running test's.
class TPageBuilder {
public:
    explicit TPageBuilder(const TServerModules& modules);

    // `index-page`: whether registration is open, whether a password is asked, and the logins
    // when the login is chosen from a list. The page read from the database serves every login
    // page for a second after (a change in the console shows on it that much later). A `notice`
    // tells the examinee why he sees the login page again.
    xml::DocPtr IndexPage(std::string_view notice = {});
    // True when IndexPage will read nothing from the database now.
    bool IndexPageInMemory() const { return indexPage_.Ready(Clock::Instance().Monotonic()); }
    // `main-page`: the user and the tests he may take; `runningTestId` (-1: none) is active.
    xml::DocPtr MainPage(int userId, int runningTestId);
    // `register-page`: one `input-field` per shown field (and per confirmation). A value remembered
    // for a field (name compared without regard to case) fills it once and is taken from `remembered`.
    xml::DocPtr RegisterPage(std::vector<TRegInput>& remembered);
    // `results-page`: the user and his results.
    xml::DocPtr ResultsPage(int userId);
    // `error-page` for a failed request.
    xml::DocPtr ErrorPage(const std::exception& error);

    // The HTML of a page through the current style sheet, without parameters.
    std::string Render(xmlDoc* page);

    // The HTML of one of the user's stored results with its test's view profile. Any failure
    // (another user's result, a missing file, a profile that hides results or reports) raises
    // EServerException "404"; the caller answers with status 404.
    // The page carries the session's token.
    std::string RenderReport(int userId, int reportId, std::string_view token = {});
    // The report page document and its style parameters, before rendering.
    struct ReportPage {
        xml::DocPtr page;
        std::string testFolder;
        TXslParams params;
    };
    ReportPage BuildReportPage(int userId, int reportId);

private:
    void AddInputField(xmlNode* parent, const TFieldRec& field, const std::string& name, const std::string& caption,
                       std::vector<TRegInput>& remembered);

    TServerModules modules_;
    TKeptPage indexPage_;
};

}  // namespace zelmora
