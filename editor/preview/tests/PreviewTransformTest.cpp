/*
 * Takes the sample test through a preview run and checks the HTML that the real style sheet makes
 * of it, parsed much as a browser would parse it. The fixture loads the sample into a document, a
 * run over that document prepares its page, and Html() transforms whatever page is there at that
 * moment, so a test reloads or posts before it looks. Controls() reduces the HTML to a set of form
 * controls, whose names are also fed back to the post reader so that sheet and reader are held to
 * the same naming. The failure cases call the transform directly.
 */
#include "editor/preview/PostFields.h"
#include "editor/preview/PreviewRun.h"
#include "editor/preview/PreviewTransform.h"

#include "model/TestDoc.h"
#include "model/TestParserObj.h"
#include "model/kinds/QuestionKinds.h"
#include "model/tests/TestFileSupport.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace zelmora::editor {
namespace {

namespace fs = std::filesystem;

const fs::path kStyle = fs::path(ZELMORA_SOURCE_DIR) / "data/Programs/PreviewStiyle/test_preview.xsl";
const fs::path kSample = fs::path(ZELMORA_SOURCE_DIR) / "data/Samples/demo/content.xml";

// One form control of a page: its tag (and input type), name and value.
struct Control {
    std::string kind;
    std::string name;
    std::string value;
    // Compares by kind, then name, then value, which std::set needs for its order; two controls
    // alike in all three count as one.
    auto operator<=>(const Control&) const = default;
};

struct HtmlDocDeleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

// The controls of the preview's HTML, read as a browser would read the page.
std::set<Control> Controls(const std::string& html)
{
    // The HTML parser accepts markup that is not well-formed XML; the flags keep it quiet about
    // errors and off the network.
    std::unique_ptr<xmlDoc, HtmlDocDeleter> doc(htmlReadMemory(html.data(), static_cast<int>(html.size()), "page.html",
                                                                "UTF-8", HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                                                             HTML_PARSE_NONET));
    EXPECT_TRUE(doc);
    std::set<Control> controls;
    xmlXPathContext* context = xmlXPathNewContext(doc.get());
    // Only controls inside a form are gathered, since only those would be posted.
    xmlXPathObject* found =
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>("//form//input | //form//select | //form//button"),
                               context);
    // A missing attribute reads as an empty string, so a select without a value attribute matches
    // an expected {"select", name, ""}. xmlGetProp hands back a copy that the caller has to free.
    auto attribute = [](xmlNode* node, const char* name) {
        xmlChar* raw = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
        std::string text = raw != nullptr ? reinterpret_cast<const char*>(raw) : "";
        xmlFree(raw);
        return text;
    };
    // A failed evaluation leaves found null and a search without matches may leave the node set
    // null; either way the result is an empty set, which the end page check relies on.
    for (int i = 0; found != nullptr && found->nodesetval != nullptr && i < found->nodesetval->nodeNr; ++i) {
        xmlNode* node = found->nodesetval->nodeTab[i];
        std::string kind = reinterpret_cast<const char*>(node->name);
        if (kind == "input")
            kind += ":" + attribute(node, "type");
        controls.insert({kind, attribute(node, "name"), attribute(node, "value")});
    }
    xmlXPathFreeObject(found);
    xmlXPathFreeContext(context);
    return controls;
}

class PreviewTransformTest : public ::testing::Test {
protected:
    testing::ScopedTestSchemas schemas;
    testing::TempFolder pictures;
    TTestDoc doc;

    // Runs once before the first SetUp, so the kinds are registered by the time the sample's
    // questions are loaded.
    static void SetUpTestSuite() { RegisterQuestionKinds(); }
    void SetUp() override { TTestParserObj().LoadFromFile(kSample, doc); }
    std::string Html() const { return TransformPage(doc.Page, kStyle, pictures.Path()); }
};

// Every kind of question gets controls whose names, posted back, reach the question and answer
// they stand for: the sample's list page holds a question of each kind.
TEST_F(PreviewTransformTest, ControlsAreNamedAsThePostIsRead)
{
    TPreviewRun run(doc, 1, 0);
    run.Reload();
    const std::set<Control> controls = Controls(Html());
    // These are required, not exhaustive: the loop looks each one up and lets the page hold
    // further controls.
    const std::set<Control> expected = {
        {"input:radio", "ANSW/0", "0"},     {"input:radio", "ANSW/0", "3"},       // single: value is the answer
        {"input:checkbox", "ANSW/1/0", "1"}, {"input:checkbox", "ANSW/1/4", "1"}, // check: one box per answer
        {"input:text", "ANSW/2/1", ""},      {"input:text", "ANSW/3/0", ""},      // text and number in place
        {"select", "ANSW/4/0", ""},          {"select", "ANSW/4/3", ""},          // matching: a list per item
        {"button", "CMD/NEXT", "1"}};
    for (const Control& control : expected)
        EXPECT_TRUE(controls.count(control)) << control.kind << " " << control.name << "=" << control.value;
    // A list page has no question to skip to.
    EXPECT_FALSE(std::any_of(controls.begin(), controls.end(), [](const Control& c) { return c.name == "CMD/SKIP"; }));

    // Each name read back as the window reads it names a question and answer of the test.
    for (const Control& control : controls) {
        if (!control.name.starts_with("ANSW/"))
            continue;
        // Text boxes and lists have no value of their own, so "1" is posted for them. The answer
        // number comes from the name where it has one, as in ANSW/1/4 for question 1, answer 4,
        // and from the value for a radio button, as in ANSW/0=3.
        const TPost post = ReadPost({control.name + "=" + (control.value.empty() ? "1" : control.value)});
        ASSERT_EQ(post.Answers.size(), 1u);
        const int question = std::stoi(post.Answers[0].Question);
        // Has to stop the test on failure, because the next line uses the number as an index into
        // the questions.
        ASSERT_LT(question, doc.Questions.Count()) << control.name;
        EXPECT_LT(std::stoi(post.Answers[0].Answer), doc.Questions.Items(question).Answers.Count()) << control.name;
    }
}

TEST_F(PreviewTransformTest, StepPagesOfferSkipAndPicturesPointAtTheTestFolder)
{
    TPreviewRun run(doc, 0, 0);
    run.Reload();
    const std::set<Control> step = Controls(Html());
    EXPECT_TRUE(step.count({"button", "CMD/SKIP", "1"}));
    EXPECT_TRUE(step.count({"button", "CMD/NEXT", "1"}));

    // Moves the same run from single steps to the list, where several questions share a page, so
    // the one with the picture need not be reached by answering.
    run.Choose(1, 0);
    run.Reload();
    // Only the address in the HTML is compared; the test puts no picture into the folder.
    EXPECT_NE(Html().find("src=\"" + (pictures.Path() / "triangle.png").string() + "\""), std::string::npos);
}

TEST_F(PreviewTransformTest, EndAndReportPagesShowTheResult)
{
    TPreviewRun run(doc, 1, 0);
    // The bound of five pages keeps a run that never finishes from looping forever; the assertion
    // after the loop then reports it.
    run.Reload();
    // Every control of each list page given a value, as a hurried examinee would, until the run ends.
    for (int page = 0; page < 5 && doc.Running; ++page) {
        std::string body;
        // Takes the first control of each name, so a radio group is posted once: of ANSW/0 with
        // values 0 and 3, the set's order gives ANSW/0=0.
        std::set<std::string> chosen;
        for (const Control& control : Controls(Html())) {
            if (!control.name.starts_with("ANSW/") || !chosen.insert(control.name).second)
                continue;
            body += control.name + "=" + (control.value.empty() ? "1" : control.value) + "&";
        }
        // The body is joined as a browser sends it, ANSW/...=1&...&CMD/NEXT=1, and split by the
        // decoder first. No reload follows, as the next Html() reads the page the post has left.
        run.HandlePost(ReadPost(DecodePostFields(body + "CMD/NEXT=1")));
    }
    ASSERT_FALSE(doc.Running);
    const std::string end = Html();
    EXPECT_NE(end.find("Тест завершён"), std::string::npos) << end;
    EXPECT_TRUE(Controls(end).empty());

    run.Report();
    const std::string report = Html();
    EXPECT_NE(report.find("Отчет"), std::string::npos);
    EXPECT_NE(report.find("Набрано баллов:"), std::string::npos);
    EXPECT_NE(report.find("верный"), std::string::npos);
    EXPECT_NE(report.find("Вопрос 1"), std::string::npos);
}

TEST_F(PreviewTransformTest, FailuresCarryTheirMessages)
{
    TPreviewRun run(doc, 0, 0);
    run.Reload();
    // The stylesheet element is never closed, so this text already fails as XML. The plain sheet
    // below is well-formed but holds no stylesheet, and both must end in the same message.
    const fs::path broken = pictures.Write("broken.xsl", "<xsl:stylesheet version=\"1.0\" "
                                                         "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                                                         "<xsl:template match=\"/\"><xsl:bogus/></xsl:template>");
    const fs::path notXsl = pictures.Write("plain.xsl", "<html/>");
    struct Case {
        const char* name;
        std::vector<std::string> page;
        fs::path style;
        const char* message;
    };
    // Only the first row has a bad page, and it gets the good sheet; the others pair the run's
    // page with a bad sheet, so each row has one cause of failure.
    for (const Case& c : {Case{"page not XML", {"<test-out mode=\"step\">", "<summary>"}, kStyle, "Cannot Parse XML"},
                          Case{"missing sheet", doc.Page, pictures.Path() / "none.xsl", "Не найдена таблица стилей"},
                          Case{"sheet not well-formed", doc.Page, broken, "Cannot Apply XSL stylesheet"},
                          Case{"not a sheet", doc.Page, notXsl, "Cannot Apply XSL stylesheet"}}) {
        try {
            TransformPage(c.page, c.style, pictures.Path());
            // Reached only when the transform did not throw.
            ADD_FAILURE() << c.name;
        } catch (const Error& error) {
            EXPECT_STREQ(error.what(), c.message) << c.name;
        }
    }
}

}  // namespace
}  // namespace zelmora::editor
