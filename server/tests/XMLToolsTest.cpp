/*
 * Compares the XML that AddSummaryNode and ImportNode append to a new document with literal
 * strings. SummaryXml lets AddSummaryNode write under the root of a fresh document and turns the
 * summary child into text, so the two summary tests only fill in a TSummaryRec. The import test
 * hands the children of a parsed root to ImportNode one by one.
 */
#include "database/XMLTools.h"
#include "server/tests/ServerFixture.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

std::string SummaryXml(const TSummaryRec& summary)
{
    const xml::DocPtr doc = xml::NewDocument("result");
    AddSummaryNode(xmlDocGetRootElement(doc.get()), summary);
    return testing::NodeXml(xml::FirstChildElement(xmlDocGetRootElement(doc.get()), "summary"));
}

TEST(XMLTools, SummaryOfATimedRunWithAMark)
{
    TSummaryRec summary;
    summary.BeginDate = {2007, 3, 1, 9, 5, 3};
    summary.SectCount = 3;
    summary.SectAnswered = 2;
    summary.QuestCount = 10;
    summary.QuestAnswered = 9;
    // The total is 90060 s, shown as 25:01:00, so hours run past 24 instead of turning into days.
    // 754 s is 12:34, and the 89306 s left give 24:48:26.
    summary.TotalTime = std::chrono::seconds(25 * 3600 + 60);
    summary.PassTime = std::chrono::seconds(754);
    summary.LeftTime = summary.TotalTime - summary.PassTime;
    summary.MaxRating = 20;
    summary.Rating = 15;
    summary.Percent = 75;
    summary.Mark = "хорошо";
    EXPECT_EQ(SummaryXml(summary),
              "<summary><begin><date><day>01</day><month>03</month><year>2007</year></date>"
              "<time><hour>09</hour><min>05</min><sec>03</sec></time></begin>"
              "<sections><count>3</count><answered>2</answered></sections>"
              "<questions><count>10</count><answered>9</answered></questions>"
              "<rating><current>15</current><max>20</max><in-percent>75</in-percent></rating>"
              "<test-time><total><hour>25</hour><min>01</min><sec>00</sec></total>"
              "<pass><hour>00</hour><min>12</min><sec>34</sec></pass>"
              "<left><hour>24</hour><min>48</min><sec>26</sec></left></test-time>"
              "<mark>хорошо</mark></summary>");
}

TEST(XMLTools, UntimedRunWithoutMarkShowsOnlyThePassTime)
{
    TSummaryRec summary;
    summary.BeginDate = {2024, 12, 31, 23, 59, 59};
    // A negative duration is shown as 00:00:00. TotalTime and LeftTime keep their defaults, and
    // the expected test-time then holds pass alone.
    summary.PassTime = std::chrono::seconds(-5);
    const std::string xml = SummaryXml(summary);
    EXPECT_NE(xml.find("<test-time><pass><hour>00</hour><min>00</min><sec>00</sec></pass></test-time>"),
              std::string::npos)
        << xml;
    EXPECT_EQ(xml.find("<mark"), std::string::npos);
    EXPECT_NE(xml.find("<day>31</day><month>12</month>"), std::string::npos);
}

TEST(XMLTools, ImportCopiesElementsAttributesAndTextOnly)
{
    const xml::DocPtr source = xml::ParseMemory(
        "<test-out mode=\"report\"><section id=\"1\"> <!-- note --><q a=\"&lt;&amp;\">Вопрос <b>1</b></q>"
        "<![CDATA[raw]]><?pi data?></section></test-out>",
        "report.xml");
    const xml::DocPtr target = xml::NewDocument("report-page");
    // Starting at the root's children leaves out test-out and its mode attribute. The comment, the
    // CDATA section and the processing instruction vanish, while the single space before the
    // comment stays as text.
    for (const xmlNode* child = xmlDocGetRootElement(source.get())->children; child; child = child->next)
        ImportNode(child, xmlDocGetRootElement(target.get()));
    EXPECT_EQ(testing::NodeXml(xmlDocGetRootElement(target.get())),
              "<report-page><section id=\"1\"> <q a=\"&lt;&amp;\">Вопрос <b>1</b></q></section></report-page>");
}

}  // namespace
}  // namespace zelmora
