/*
 * Builds the XML documents behind the server's pages and has the transformer turn them into
 * output. Each page method starts from a new document, adds one element named after the page and
 * lets the data module fill it. The index page is the exception, as it may come from a short-lived
 * kept copy shared between requests. Building and rendering are separate calls for ordinary pages,
 * while RenderReport does both, so that a failure in either gives the same answer.
 */
#include "server/PageBuilder.h"

#include "platform/FileNames.h"
#include "platform/Utf8Text.h"
#include "server/DataManager.h"
#include "server/ErrorManager.h"
#include "server/ProfileFiles.h"
#include "server/ServerException.h"
#include "server/SessionTokens.h"
#include "server/SettingsManager.h"
#include "server/TransformProcessor.h"

#include <algorithm>

namespace zelmora {

namespace {

constexpr const char* kNotFoundCode = "404";
constexpr const char* kConfirmationCaption = " (повторно)";

xmlNode* Root(const xml::DocPtr& page) { return xmlDocGetRootElement(page.get()); }

const char* Flag(bool on) { return on ? "1" : "0"; }

// Null means a type the page has no name for; AddInputField then leaves the type attribute out.
const char* FieldType(std::uint8_t type)
{
    switch (type) {
    case kFieldText: return "text";
    case kFieldPassword: return "password";
    case kFieldMemo: return "memo";
    case kFieldSelect: return "select";
    default: return nullptr;
    }
}

// The value remembered for a field, taken out of the list; empty when there is none.
std::string TakeRemembered(std::vector<TRegInput>& remembered, std::string_view name)
{
    const auto found = std::find_if(remembered.begin(), remembered.end(),
                                    [name](const TRegInput& input) { return SameTextNoCase(input.Name, name); });
    if (found == remembered.end())
        return {};
    // Moved out before the erase, which invalidates the iterator.
    std::string value = std::move(found->Value);
    remembered.erase(found);
    return value;
}

}  // namespace

TPageBuilder::TPageBuilder(const TServerModules& modules) : modules_(modules) {}

xml::DocPtr TPageBuilder::IndexPage(std::string_view notice)
{
    // Read before the data is, so the page's age counts from before the reading and the time spent
    // building is part of it.
    const SteadyPoint now = Clock::Instance().Monotonic();
    xml::DocPtr page = indexPage_.CopyIfKept(now);
    if (!page) {
        const TLoginFlags flags = modules_.Data.GetLoginFlags();
        page = TTransformProcessor::NewPage();
        xmlNode* index = xml::AddElement(Root(page), "index-page");
        xml::SetAttribute(index, "allow-reg", Flag(modules_.Data.RegistrationAllowed()));
        xml::SetAttribute(index, "enable-password", Flag(!flags.PasswordHidden));
        if (flags.LoginSelect)
            modules_.Data.AddLoginListNode(index);
        // Kept before the notice is added: the notice belongs to this request alone and must not
        // reach others through the kept page. Two requests may both find no page and build one;
        // Keep settles which stays.
        indexPage_.Keep(*page, now);
    }
    // The element is looked up again because a page that came from the kept copy never set the
    // index pointer.
    if (!notice.empty())
        xml::AddElement(xmlFirstElementChild(Root(page)), "notice", notice);
    return page;
}

xml::DocPtr TPageBuilder::MainPage(int userId, int runningTestId)
{
    xml::DocPtr page = TTransformProcessor::NewPage();
    xmlNode* main = xml::AddElement(Root(page), "main-page");
    modules_.Data.AddUserNode(main, userId);
    modules_.Data.AddTestListNode(main, runningTestId, userId);
    return page;
}

// Consumes the remembered values as it goes: each input takes its own out of the list, and what is
// left at the end belongs to no field shown. Fields with FLREGSHOW off are skipped and leave their
// values there.
xml::DocPtr TPageBuilder::RegisterPage(std::vector<TRegInput>& remembered)
{
    xml::DocPtr page = TTransformProcessor::NewPage();
    xmlNode* form = xml::AddElement(Root(page), "register-page");
    for (const TFieldRec& field : modules_.Data.GetRegFields()) {
        if (!field.FLREGSHOW)
            continue;
        AddInputField(form, field, field.FLNAME, field.FLCAPTION, remembered);
        // The second input gets its own name and remembered value: a field EMAIL gives inputs
        // EMAIL and EMAIL2.
        if (field.FLDUBL)
            AddInputField(form, field, field.FLNAME + "2", field.FLCAPTION + kConfirmationCaption, remembered);
    }
    return page;
}

void TPageBuilder::AddInputField(xmlNode* parent, const TFieldRec& field, const std::string& name,
                                 const std::string& caption, std::vector<TRegInput>& remembered)
{
    // Taken before the type is looked at, so the value leaves the list even when the field type is
    // unknown and the method returns early.
    std::string value = TakeRemembered(remembered, name);
    xmlNode* input = xml::AddElement(parent, "input-field");
    xml::SetAttribute(input, "name", name);
    xml::SetAttribute(input, "caption", caption);
    xml::SetAttribute(input, "require", Flag(field.FLREQUIRED));
    const char* type = FieldType(field.FLTYPE);
    if (type == nullptr)
        return;
    xml::SetAttribute(input, "type", type);
    if (field.FLTYPE != kFieldSelect) {
        // This libxml2 call takes raw text, so characters such as & and < in the value need no
        // escaping first.
        xmlNodeAddContentLen(input, reinterpret_cast<const xmlChar*>(value.data()), static_cast<int>(value.size()));
        return;
    }
    const std::vector<std::string> choices = modules_.Data.GetSelectValues(field);
    // With nothing remembered the first choice is preselected. A remembered value that is no
    // longer among the choices is not replaced, and then no choice is marked.
    if (!choices.empty() && value.empty())
        value = choices.front();
    for (const std::string& choice : choices)
        xml::AddElement(input, choice == value ? "selected-value" : "value", choice);
}

xml::DocPtr TPageBuilder::ResultsPage(int userId)
{
    xml::DocPtr page = TTransformProcessor::NewPage();
    xmlNode* results = xml::AddElement(Root(page), "results-page");
    modules_.Data.AddUserNode(results, userId);
    modules_.Data.AddResultListNode(results, userId);
    return page;
}

xml::DocPtr TPageBuilder::ErrorPage(const std::exception& error)
{
    xml::DocPtr page = TTransformProcessor::NewPage();
    modules_.Errors.AddErrorPage(error, Root(page));
    return page;
}

// The style file is asked of the settings at each call, not kept here.
std::string TPageBuilder::Render(xmlDoc* page)
{
    return modules_.Transformer.ApplyStyle(modules_.Settings.StyleFile(), page);
}

// Gathers what the transform needs: the document, the test's folder and the stylesheet parameters.
// Throws when the folder name or the view profile rules the report out, so a returned ReportPage
// has passed both checks.
TPageBuilder::ReportPage TPageBuilder::BuildReportPage(int userId, int reportId)
{
    ReportPage report;
    report.page = TTransformProcessor::NewPage();
    xmlNode* element = xml::AddElement(Root(report.page), "report-page");
    modules_.Data.AddUserNode(element, userId);
    report.testFolder = modules_.Data.AddReportNodes(element, reportId, userId);
    // The name comes from the report's data and later goes into CachePrefix, so anything but a
    // bare file name is turned down here.
    if (!IsSafeBareFileName(report.testFolder))
        throw Error("cannot use test folder '" + report.testFolder + "'");
    const TViewProfile profile =
        ReadViewProfile(modules_.Settings.ViewProfileFolder(), modules_.Data.GetReportViewProfile(reportId),
                        modules_.Log);
    // Both flags are needed: a profile that shows results but not the report still refuses. The
    // nodes added above are discarded with the local document.
    if (!profile.ShowResults || !profile.ShowReport)
        throw Error("Access denied");
    report.params = profile.GetXslParams();
    return report;
}

std::string TPageBuilder::RenderReport(int userId, int reportId, std::string_view token)
{
    try {
        ReportPage report = BuildReportPage(userId, reportId);
        // Added after the build has succeeded and before the transform, which is the last step to
        // read the document.
        TSessionTokens::AddToPage(report.page.get(), token);
        return modules_.Transformer.Transform(modules_.Settings.StyleFile(), report.page.get(),
                                              TTransformProcessor::CachePrefix(report.testFolder), report.params);
    } catch (const std::exception&) {
        // The examinee learns only that there is no such document, whatever failed.
        throw EServerException(kNotFoundCode);
    }
}

}  // namespace zelmora
