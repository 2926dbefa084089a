/*
 * Renders a test run as XML lines appended to the caller's vector. Each call only appends and no
 * open elements are tracked, so the caller must pair Opening with Closing and SectionOpening with
 * SectionClosing. Summary, SectionOpening and Question each open a summary element that
 * ItemSummaryEnd closes after the rating and mark. Question then hands over to the fixed or the
 * free layout, and both take their input markup from AnswerElement.
 */
#include "model/PageWriter.h"

#include "model/PageText.h"
#include "model/Question.h"
#include "model/Section.h"
#include "model/TestDoc.h"
#include "model/TestMessage.h"

#include "platform/Clock.h"

#include <chrono>
#include <cstdio>

namespace zelmora {

namespace {

std::string TwoDigits(long long value)
{
    // Room for any 64-bit value with its sign and terminator. The width is a minimum: 7 gives 07,
    // while 123 stays 123.
    char text[24];
    std::snprintf(text, sizeof text, "%02lld", value);
    return text;
}

// Inserts the content unescaped, which is what lets calls nest. Plain text must therefore pass
// through PageEscape first.
std::string Element(std::string_view name, std::string_view content)
{
    std::string text;
    // The 5 counts the fixed characters: two in the opening tag, three in the closing one.
    text.reserve(content.size() + 2 * name.size() + 5);
    text += '<';
    text += name;
    text += '>';
    text += content;
    text += "</";
    text += name;
    text += '>';
    return text;
}

std::string Counts(std::string_view name, int count, int answered)
{
    return Element(name, Element("count", std::to_string(count)) + Element("answered", std::to_string(answered)));
}

// Hours within the day only: a duration of a day or more wraps, as the pages have always shown it.
std::string Duration(std::string_view name, std::chrono::seconds duration)
{
    // A negative duration shows as zero. For 90061 seconds the hours are 25, shown as 01, followed
    // by 01 minute and 01 second.
    const long long total = duration.count() < 0 ? 0 : duration.count();
    return Element(name, Element("hour", TwoDigits(total / 3600 % 24)) + Element("min", TwoDigits(total / 60 % 60)) +
                             Element("sec", TwoDigits(total % 60)));
}

std::string Rating(const TTestObject& item)
{
    return Element("rating", Element("max", std::to_string(item.Max)) +
                                 Element("current", std::to_string(item.Current)) +
                                 Element("in-percent", std::to_string(item.Percent)));
}

}  // namespace

void TPageWriter::Opening(std::string_view mode)
{
    lines_.emplace_back("<?xml version=\"1.0\" encoding=\"utf-8\" ?>");
    lines_.push_back("<test-out mode=\"" + PageEscape(mode) + "\">");
}

void TPageWriter::Closing() { lines_.emplace_back("</test-out>"); }

void TPageWriter::Summary(const TTestDoc& doc)
{
    const LocalDateTime start = ToLocal(doc.StartTime);
    lines_.emplace_back("<summary>");
    lines_.emplace_back("<begin>");
    lines_.push_back(Element("date", Element("day", TwoDigits(start.day)) + Element("month", TwoDigits(start.month)) +
                                         Element("year", std::to_string(start.year))));
    lines_.push_back(Element("time", Element("hour", TwoDigits(start.hour)) + Element("min", TwoDigits(start.minute)) +
                                         Element("sec", TwoDigits(start.second))));
    lines_.emplace_back("</begin>");
    lines_.push_back(Counts("sections", doc.Sections.Count(), doc.AnsweredSections));
    lines_.push_back(Counts("questions", doc.QuestionCount, doc.AnsweredQuestions));
    // Without a positive limit the total and left elements are omitted, and only the time passed
    // is written.
    const bool limited = doc.TimeLimit.count() > 0;
    lines_.emplace_back("<test-time>");
    if (limited)
        lines_.push_back(Duration("total", doc.TimeLimit));
    lines_.push_back(Duration("pass", doc.PassTime));
    if (limited)
        lines_.push_back(Duration("left", doc.LeftTime));
    lines_.emplace_back("</test-time>");
    ItemSummaryEnd(doc);
}

void TPageWriter::SectionOpening(const TSection& section)
{
    // Index counts from 0, the page from 1.
    lines_.push_back("<section-out number=\"" + std::to_string(section.Index + 1) + "\" id=\"" +
                     PageEscape(section.Id) + "\">");
    if (!section.Name.empty())
        lines_.push_back(Element("section-name", PageEscape(section.Name)));
    lines_.emplace_back("<summary>");
    lines_.push_back(Counts("questions", section.Selection.Count(), section.AnsweredCount));
    ItemSummaryEnd(section);
}

void TPageWriter::SectionClosing() { lines_.emplace_back("</section-out>"); }

void TPageWriter::Question(const TQuestion& question, TAnswerForm form)
{
    lines_.push_back("<question-out number=\"" + std::to_string(question.Number) + "\" id=\"" +
                     PageEscape(question.Id) + "\">");
    lines_.emplace_back("<summary>");
    ItemSummaryEnd(question);
    if (question.FreeLayout)
        FreeLayout(question, form);
    else
        FixedLayout(question, form);
    lines_.emplace_back("</question-out>");
}

void TPageWriter::Message(const TTestMessage& message) { lines_.push_back(Element("message-out", message.Text)); }

// The reason becomes an element name and is not escaped, so it must be a valid XML name.
void TPageWriter::StopBlock(std::string_view reason)
{
    lines_.emplace_back("<test-stop>");
    // A document cleared in the middle of a run has no reason; the block stays well-formed.
    if (!reason.empty())
        lines_.push_back("<" + std::string(reason) + "/>");
    lines_.emplace_back("</test-stop>");
}

// Closes a summary element that the caller must already have opened. An empty mark leaves out its
// element.
void TPageWriter::ItemSummaryEnd(const TTestObject& item)
{
    lines_.push_back(Rating(item));
    if (!item.Mark.empty())
        lines_.push_back(Element("mark", PageEscape(item.Mark)));
    lines_.emplace_back("</summary>");
}

void TPageWriter::FixedLayout(const TQuestion& question, TAnswerForm form)
{
    lines_.emplace_back("<custom-out>");
    const std::string text = Element("q-text", question.Content.GetText());
    if (question.TextPosition == 2)
        lines_.push_back(text);
    // A layout code outside 0 to 3 acts like 0: horizontal, with the input first.
    const bool vertical = question.AnswerLayout == 2 || question.AnswerLayout == 3;
    const bool textFirst = question.AnswerLayout == 1 || question.AnswerLayout == 3;
    lines_.push_back(std::string("<answ-box layout=\"") + (vertical ? "vertical" : "horizontal") + "\">");
    int number = 0;
    for (std::int32_t index : question.Order) {
        // Counted before the range check, so a skipped index still uses up its number. With two
        // answers and the order 1, 9, 0, the items are numbered 1 and 3.
        ++number;
        if (index < 0 || index >= question.Answers.Count())
            continue;
        const TAnswer& answer = question.Answers.Items(index);
        lines_.emplace_back("<item>");
        if (textFirst && answer.HasText())
            lines_.push_back(Element("answ-text", answer.Text));
        for (std::string& line : AnswerElement(question, index, number, form))
            lines_.push_back(std::move(line));
        if (!textFirst && answer.HasText())
            lines_.push_back(Element("answ-text", answer.Text));
        lines_.emplace_back("</item>");
    }
    lines_.emplace_back("</answ-box>");
    if (question.TextPosition == 3)
        lines_.push_back(text);
    lines_.emplace_back("</custom-out>");
}

// Builds a single line by putting an input in place of each answer link, in content order. The
// question's Order is not consulted, which agrees with Prepare leaving free-layout questions
// unshuffled.
void TPageWriter::FreeLayout(const TQuestion& question, TAnswerForm form)
{
    std::string line = "<free-out>";
    int number = 0;
    for (const TQuestContentItem& item : question.Content) {
        if (const auto* run = std::get_if<TStrItm>(&item)) {
            line += run->Text;
            continue;
        }
        // An item that is not a text run is taken to be an answer link; std::get would throw for
        // another alternative.
        const int index = std::get<TAnswLinkItm>(item).AnswerIndex;
        // A slot naming no answer is left out, as the test file's writer does.
        if (index < 0 || index >= question.Answers.Count())
            continue;
        // The number advances only for slots that name an answer, so unlike in FixedLayout no gaps
        // arise. The front() call below needs at least one line in the result.
        const std::vector<std::string> element = AnswerElement(question, index, ++number, form);
        // Inside the one line of free-out, each content line of an input is followed by a break.
        line += element.front();
        // Covers the lines between first and last. Four lines A, B, C, D come out as A, B, break,
        // C, break, D.
        for (std::size_t k = 1; k + 1 < element.size(); ++k) {
            line += element[k];
            line += '\n';
        }
        // A one-line element is already complete, and without this test its line would appear
        // twice.
        if (element.size() > 1)
            line += element.back();
    }
    line += "</free-out>";
    lines_.push_back(std::move(line));
}

}  // namespace zelmora
