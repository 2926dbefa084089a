/*
 * Keeps the settings of how a test is run and what is shown during it, at its end and in the
 * report. The constructor fills three option groups with their defaults; loading then overwrites
 * what the file gives, and saving writes all of it back in the same form. GetXslParams turns the
 * current settings into name and value pairs for a stylesheet. The option tables here fix which
 * options exist, their order and their defaults.
 */
#include "profiles/ViewProfile.h"

#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "platform/XmlDocument.h"

namespace zelmora {

namespace {

struct OptionDefault {
    // Also the parameter name handed to the stylesheet, so a changed key has to be changed there
    // too.
    const char* key;
    const char* caption;
    bool selected;
};

constexpr OptionDefault kRunOptions[] = {
    {"run-section-name", "Выводить название секции", false},
    {"run-question-info", "Информация о пройденных вопросах", true},
    {"run-section-info", "Информация о пройденных секциях", false},
    {"run-rating-info", "Информация о набранных баллах", true},
    {"run-time-left", "Информация об оставшемся времени", true},
};

constexpr OptionDefault kEndOptions[] = {
    {"end-question-info", "Информация о пройденных вопросах", true},
    {"end-section-info", "Информация о пройденных секциях", false},
    {"end-rating-info", "Информация о набранных баллах", true},
    {"end-time-info", "Информация о затраченном времени", true},
    {"end-mark", "Выводить оценку", true},
};

constexpr OptionDefault kReportOptions[] = {
    {"rep-question-info", "Информация о пройденных вопросах", true},
    {"rep-section-info", "Информация о пройденных секциях", false},
    {"rep-rating-info", "Информация о набранных баллах", true},
    {"rep-time-info", "Информация о затраченном времени", true},
    {"rep-mark", "Выводить оценку", true},
    {"rep-insect-question-info", "Информация о пройденных вопросах в секции", false},
    {"rep-insect-rating-info", "Информация о набранных баллах за секцию", false},
    {"rep-insect-mark", "Выводить оценку за секцию", false},
    {"rep-user-answer", "Выводить ответ пользователя", true},
    {"rep-right-answer", "Выводить правильные ответы", true},
    {"question-right-marker", "Маркер результата в заголовке вопроса", true},
};

template <std::size_t N>
void FillGroup(TSOViewSettings& group, const OptionDefault (&options)[N])
{
    // Options are added in table order, and AddParams later hands them out by walking the group's
    // elements.
    for (const OptionDefault& option : options)
        group.AddElement(option.key, option.caption).Selected = option.selected;
}

// The names of the run modes in the file; "sepmsg" is how the console has always spelled it.
constexpr const char* kModeNames[] = {"step", "list", "sepmsg"};

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

}  // namespace

// The groups must be filled before a file is loaded, since this is where their options are
// created.
TViewProfile::TViewProfile()
{
    FillGroup(RunSettings, kRunOptions);
    FillGroup(EndSettings, kEndOptions);
    FillGroup(ReportSettings, kReportOptions);
}

// The root is checked before any setting is touched, so a file of another kind throws and leaves
// the profile as it was. Children with other names are skipped, and without a base-params element
// the current base settings stay.
void TViewProfile::LoadFromFile(const std::filesystem::path& file)
{
    const xml::DocPtr doc = xml::ParseFileOr(file, "Cannot load Xml File");
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    // Another kind of file read as the defaults would quietly change what examinees are shown.
    if (root == nullptr || xml::Name(root) != "view-profile")
        throw Error("cannot read view profile '" + file.string() + "': the root element is '" +
                    std::string(root == nullptr ? "" : xml::Name(root)) + "', not 'view-profile'");
    for (const xmlNode* child : xml::ChildElements(root)) {
        if (xml::Name(child) == "base-params") {
            ReadBaseParams(child);
        } else if (xml::Name(child) == "style-params") {
            // The options of all three groups lie together in one style-params element, so each
            // group reads the same node.
            RunSettings.ReadChecks(child);
            EndSettings.ReadChecks(child);
            ReportSettings.ReadChecks(child);
        }
    }
}

void TViewProfile::SaveToFile(const std::filesystem::path& file) const
{
    xml::DocPtr doc = xml::NewDocument("view-profile");
    xmlNode* root = xmlDocGetRootElement(doc.get());
    WriteBaseParams(xml::AddElement(root, "base-params"));
    xmlNode* style = xml::AddElement(root, "style-params");
    RunSettings.WriteChecks(style);
    EndSettings.WriteChecks(style);
    ReportSettings.WriteChecks(style);
    std::string text = xml::Serialize(doc.get(), "UTF-8", /*indent=*/true);
    const std::string declared = "encoding=\"UTF-8\"";
    // Serialize writes the name in capitals while the file is to have it in lower case. The test
    // against the first newline limits the change to the declaration line, so the same words
    // further down are left alone.
    if (const std::size_t at = text.find(declared); at != std::string::npos && at < text.find('\n'))
        text.replace(at, declared.size(), "encoding=\"utf-8\"");
    // The byte order mark goes in front of the finished text, after the search above is done.
    ReplaceFileAtomically(file, std::string(kUtf8Bom) + text);
}

void TViewProfile::ReadBaseParams(const xmlNode* element)
{
    // The flags are stored as empty elements: being there means true, being absent means false,
    // and text inside is not read. Each call therefore sets all of them anew.
    AllowQuestionSkip = xml::FirstChildElement(element, "allow-question-skip") != nullptr;
    ShowResults = xml::FirstChildElement(element, "show-results") != nullptr;
    ShowReport = xml::FirstChildElement(element, "show-report") != nullptr;
    // Set first, so that a missing element or an unknown name gives Step; "step" itself needs no
    // comparison below.
    RunMode = TViewRunMode::Step;
    if (const xmlNode* mode = xml::FirstChildElement(element, "test-run-mode")) {
        const std::string text = xml::Text(mode);
        // The text must match exactly, with no trimming or change of case here.
        if (text == kModeNames[1])
            RunMode = TViewRunMode::List;
        else if (text == kModeNames[2])
            RunMode = TViewRunMode::StepWithMessages;
    }
}

void TViewProfile::WriteBaseParams(xmlNode* element) const
{
    if (AllowQuestionSkip)
        xml::AddElement(element, "allow-question-skip");
    if (ShowResults)
        xml::AddElement(element, "show-results");
    if (ShowReport)
        xml::AddElement(element, "show-report");
    // The mode's number is the index into kModeNames, so the order of the names has to follow the
    // enum. A number past the end, such as 3, is written as "step".
    const auto mode = static_cast<std::size_t>(RunMode);
    xml::AddElement(element, "test-run-mode", kModeNames[mode < std::size(kModeNames) ? mode : 0]);
}

// The skip button comes first, followed by the run, end and report options. Values are the texts
// "1" and "0".
TXslParams TViewProfile::GetXslParams() const
{
    TXslParams params;
    params.emplace_back("skipbtn", AllowQuestionSkip ? "1" : "0");
    AddParams(RunSettings, params);
    AddParams(EndSettings, params);
    AddParams(ReportSettings, params);
    return params;
}

void TViewProfile::AddParams(const TSOViewSettings& group, TXslParams& params)
{
    for (const TSOSetElement& option : group.Elements)
        params.emplace_back(option.Key, option.Selected ? "1" : "0");
}

}  // namespace zelmora
