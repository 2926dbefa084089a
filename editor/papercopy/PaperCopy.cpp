/*
 * Turns a test into a printable RTF file. MakePaperCopy drives the whole path: BuildPrintModel
 * runs the test once per variant and gathers the run pages into one XML tree, ApplyPrintStyle
 * transforms that tree with the settings passed as parameters, and the viewer renders the result
 * and saves it. The runs change the caller's document, so a TPaperCopySession has to be made
 * before the first run and finished after the last. A page that does not parse or a style sheet
 * that fails comes back as Error, with the user's text first and a fixed phrase on the last line.
 */
#include "editor/papercopy/PaperCopy.h"

#include "model/TestDoc.h"
#include "platform/Errors.h"

#include <libxml/parser.h>

namespace zelmora::editor {

namespace fs = std::filesystem;

namespace {

constexpr int kListMode = 1;

// Adds up the sizes first so that the text is allocated once. The last line gets its newline too:
// "a" and "bc" give the five bytes "a\nbc\n", and no lines give an empty string.
std::string JoinLines(const std::vector<std::string>& lines)
{
    std::size_t size = 0;
    for (const std::string& line : lines)
        size += line.size() + 1;
    std::string text;
    text.reserve(size);
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

// The prefix makes the parameter names: title_font gives title_font_name, title_font_size and,
// unless the font is plain, title_font_style. PrintParams calls this once per font.
void AddFont(xml::XslParams& params, const std::string& prefix, const TFontSpec& font)
{
    params.emplace_back(prefix + "_name", font.Face);
    params.emplace_back(prefix + "_size", std::to_string(font.Size));
    if (std::string style = FontStyleText(font); !style.empty())
        params.emplace_back(prefix + "_style", std::move(style));
}

const char* Flag(bool on)
{
    return on ? "1" : "0";
}

// Only elements and text reach the variant: comments and processing instructions of the page stay behind.
void CopyChildren(const xmlNode* from, xmlNode* to)
{
    for (xmlNode* child = from->children; child != nullptr; child = child->next) {
        if (child->type != XML_ELEMENT_NODE && child->type != XML_TEXT_NODE)
            continue;
        // A deep copy made for the target's document, because the page it comes from is freed at
        // the end of each variant's pass.
        xmlNode* copy = xmlDocCopyNode(child, to->doc, 1);
        // Once added, the copy belongs to the target tree. When adding fails it is still ours and
        // must be freed; xmlFreeNode accepts the null of a failed copy.
        if (copy == nullptr || xmlAddChild(to, copy) == nullptr) {
            xmlFreeNode(copy);
            throw std::bad_alloc();
        }
    }
}

std::string ApplyPrintStyle(xmlDoc* model, const xml::XslParams& params, const fs::path& styleFile)
{
    // Built before any step runs, because compiling, transforming and serializing all report the
    // same text.
    const std::string failure = "Бумажная версия не сделана: не удалось применить таблицу стилей «" +
                                styleFile.string() + "». Установите программу заново, чтобы вернуть её файлы.\n" +
                                std::string(kStyleFailure);
    const auto style = xml::CompileStyle(styleFile, failure);
    const xml::DocPtr result = xml::ApplyStyle(style.get(), model, params, failure);
    // Serialize takes no failure text of its own, so its XmlError is turned into the same Error as
    // the other two steps.
    try {
        return xml::Serialize(result.get());
    } catch (const xml::XmlError&) {
        throw Error(failure);
    }
}

}  // namespace

int RunLevelOfChoice(int choice)
{
    static constexpr int kLevels[] = {-1, 2, 1, 0};
    // Anything outside 0 to 3, such as the -1 of a combo box with no selection, falls back to
    // automatic. Inside the range choice 1 gives level 2 and choice 3 gives level 0, so the order
    // is not a plain offset.
    return choice >= 0 && choice < 4 ? kLevels[choice] : -1;
}

// The space belongs to the bold and italic marks, so bold alone gives "b " with its trailing
// space, while bold and underlined gives "b u".
std::string FontStyleText(const TFontSpec& font)
{
    std::string style;
    if (font.Bold)
        style += "b ";
    if (font.Italic)
        style += "i ";
    if (font.Underline)
        style += "u";
    return style;
}

xml::XslParams PrintParams(const TSettingsValues& settings, TAnswerEntry entry)
{
    const bool inTest = entry == TAnswerEntry::InTest;
    xml::XslParams params;
    AddFont(params, "title_font", settings.TitleFont);
    AddFont(params, "hl_font", settings.HeadlineFont);
    AddFont(params, "qh_font", settings.QuestHeadFont);
    params.emplace_back("print_title", Flag(settings.PrintTitle));
    params.emplace_back("print_variant", Flag(settings.PrintVariant));
    params.emplace_back("print_teacher", Flag(settings.PrintTeacher));
    // These three lines need both the setting and answers entered in the test. With a separate
    // sheet they are "0" even when the setting is on.
    params.emplace_back("print_user", Flag(inTest && settings.PrintUser));
    params.emplace_back("print_mark", Flag(inTest && settings.PrintMark));
    params.emplace_back("print_sign", Flag(inTest && settings.PrintSign));
    params.emplace_back("answ_enter_mode", inTest ? "1" : "2");
    return params;
}

print::TPageSettings PrintPage(const TPageLayout& page)
{
    print::TPageSettings settings;
    settings.Width = page.PageWidth;
    settings.Height = page.PageHeight;
    settings.Portrait = page.PagePortrait;
    settings.LeftMargin = page.MarginLeft;
    settings.TopMargin = page.MarginTop;
    settings.RightMargin = page.MarginRight;
    settings.BottomMargin = page.MarginBottom;
    settings.TwoOnOne = page.PageTwo;
    return settings;
}

xml::DocPtr BuildPrintModel(TTestDoc& document, const TPaperCopyRequest& request)
{
    xml::DocPtr model = xml::NewDocument("test-out");
    xmlNode* root = xmlDocGetRootElement(model.get());
    xml::SetAttribute(root, "mode", "print");
    if (!request.Title.empty())
        xml::AddElement(root, "title", request.Title);
    if (!request.Teacher.empty())
        xml::AddElement(root, "teacher", request.Teacher);
    const int level = RunLevelOfChoice(request.LevelChoice);
    // The count is not checked here: below 1 the model simply has no variant. The dialog's spin
    // box keeps it within kMinVariants and kMaxVariants.
    for (int n = 1; n <= request.Variants; ++n) {
        // Each run leaves its page in document.Page, so the page is parsed and copied before the
        // next run starts.
        document.StartTest(kListMode, level);
        xml::DocPtr page;
        try {
            page = xml::ParseMemory(JoinLines(document.Page), "run page");
        } catch (const xml::XmlError&) {
            throw Error("Бумажная версия не сделана: не удалось разобрать страницу варианта " + std::to_string(n) +
                        ". Проверьте вопросы теста в предпросмотре (команда «Выполнить»).\n" + std::string(kPageFailure));
        }
        xmlNode* variant = xml::AddElement(root, "variant");
        xml::SetAttribute(variant, "number", std::to_string(n));
        // Only the children of the page's root are taken; the test-body element stands in its
        // place.
        CopyChildren(xmlDocGetRootElement(page.get()), xml::AddElement(variant, "test-body"));
    }
    return model;
}

std::string PrintDocument(TTestDoc& document, const TPaperCopyRequest& request, const TSettingsValues& settings,
                          const fs::path& styleFile)
{
    const xml::DocPtr model = BuildPrintModel(document, request);
    return ApplyPrintStyle(model.get(), PrintParams(settings, request.Entry), styleFile);
}

std::optional<fs::path> MakePaperCopy(TTestDoc& document, const TPaperCopyRequest& request,
                                      const TSettingsValues& settings, const TPaperCopyTarget& target)
{
    const std::string printed = PrintDocument(document, request, settings, target.StyleFile);
    // A target without ChooseFile counts as a cancel: nothing is rendered or saved.
    const std::optional<fs::path> file = target.ChooseFile ? target.ChooseFile() : std::nullopt;
    if (!file)
        return std::nullopt;
    print::XpdViewer viewer;
    viewer.DefaultFont.face = settings.DefaultFont.Face;
    viewer.DefaultFont.size = settings.DefaultFont.Size;
    viewer.DefaultFont.bold = settings.DefaultFont.Bold;
    viewer.DefaultFont.italic = settings.DefaultFont.Italic;
    viewer.DefaultFont.underline = settings.DefaultFont.Underline;
    viewer.PageSettings = PrintPage(settings.Page);
    viewer.BaseFolder = target.PictureFolder;
    viewer.LoadDocument(printed);
    viewer.RenderDocument();
    // Only saving is wrapped, so the advice about the folder is not given for a failure in loading
    // or rendering. The cause's own text follows on the last line.
    try {
        viewer.SaveRtf(*file);
    } catch (const std::exception& error) {
        throw Error("Не удалось сохранить бумажную версию в файл «" + file->string() +
                    "». Проверьте, что папка существует и открыта для записи, или выберите другую.\n" + error.what());
    }
    if (target.Open)
        target.Open(*file);
    return file;
}

// Notes whether there were sections before a run can add one; made after a run, the session would
// take the automatic section for the test's own.
TPaperCopySession::TPaperCopySession(TTestDoc& document)
    : document_(document), hadSections_(document.Sections.Count() > 0)
{
    document_.ShowRight = true;
}

// The dialog calls this on closing and the destructor calls it again. The noted flag does not
// change in between, so both calls decide alike. ShowRight stays set.
void TPaperCopySession::Finish()
{
    if (!hadSections_)
        document_.Sections.Clear();
}

}  // namespace zelmora::editor
