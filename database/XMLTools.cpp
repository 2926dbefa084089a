/*
 * Writes dates, times and result summaries as nested elements of a libxml2 tree, and copies nodes
 * from one document into another. Functions here hang what they create under the given parent,
 * whose document then owns it, so callers free nothing. Both AddTimeNode forms end in AddClock,
 * which gives a time of day and a duration the same shape.
 */
#include "database/XMLTools.h"

#include "platform/XmlDocument.h"


namespace zelmora {

namespace {

void AddClock(xmlNode* parent, const char* name, long long hours, int minutes, int seconds)
{
    xmlNode* node = xml::AddElement(parent, name);
    xml::AddElement(node, "hour", TwoDigits(hours));
    xml::AddElement(node, "min", TwoDigits(minutes));
    xml::AddElement(node, "sec", TwoDigits(seconds));
}

void AddNumber(xmlNode* parent, const char* name, int value) { xml::AddElement(parent, name, std::to_string(value)); }

}  // namespace

void AddDateNode(xmlNode* parent, const LocalDateTime& at)
{
    xmlNode* date = xml::AddElement(parent, "date");
    xml::AddElement(date, "day", TwoDigits(at.day));
    xml::AddElement(date, "month", TwoDigits(at.month));
    xml::AddElement(date, "year", TwoDigits(at.year));
}

void AddTimeNode(xmlNode* parent, const char* name, const LocalDateTime& at)
{
    AddClock(parent, name, at.hour, at.minute, at.second);
}

void AddTimeNode(xmlNode* parent, const char* name, std::chrono::seconds duration)
{
    const ClockReading reading = ReadDuration(duration);
    AddClock(parent, name, reading.hours, reading.minutes, reading.seconds);
}

void AddSummaryNode(xmlNode* parent, const TSummaryRec& summary)
{
    xmlNode* node = xml::AddElement(parent, "summary");

    xmlNode* begin = xml::AddElement(node, "begin");
    // Date and time become siblings under "begin", both taken from the same BeginDate.
    AddDateNode(begin, summary.BeginDate);
    AddTimeNode(begin, "time", summary.BeginDate);

    xmlNode* sections = xml::AddElement(node, "sections");
    AddNumber(sections, "count", summary.SectCount);
    AddNumber(sections, "answered", summary.SectAnswered);

    xmlNode* questions = xml::AddElement(node, "questions");
    AddNumber(questions, "count", summary.QuestCount);
    AddNumber(questions, "answered", summary.QuestAnswered);

    xmlNode* rating = xml::AddElement(node, "rating");
    AddNumber(rating, "current", summary.Rating);
    AddNumber(rating, "max", summary.MaxRating);
    AddNumber(rating, "in-percent", summary.Percent);

    xmlNode* testTime = xml::AddElement(node, "test-time");
    // Without a limit "total" and "left" are omitted rather than written as zeros, so a reader can
    // tell "no limit" from "no time left". "pass" is written either way.
    const bool limited = summary.TotalTime.count() > 0;
    if (limited)
        AddTimeNode(testTime, "total", summary.TotalTime);
    AddTimeNode(testTime, "pass", summary.PassTime);
    if (limited)
        AddTimeNode(testTime, "left", summary.LeftTime);

    // No mark means no element, not an empty one.
    if (!summary.Mark.empty())
        xml::AddElement(node, "mark", summary.Mark);
}

// Copies a subtree by recursion and leaves the source untouched. Only elements, their attributes
// and text are carried over; comments, CDATA sections and processing instructions are dropped with
// all else.
void ImportNode(const xmlNode* source, xmlNode* parent)
{
    if (source->type == XML_TEXT_NODE) {
        // libxml2 may merge the new text into a text node that is already last under the parent
        // and free the new one, so its pointer is not kept.
        xmlAddChild(parent, xmlNewDocText(parent->doc, source->content));
        return;
    }
    if (source->type != XML_ELEMENT_NODE)
        return;
    // Created for the target document, since a node's strings can belong to its own document's
    // dictionary. The name is copied without its namespace.
    xmlNode* copy = xmlNewDocNode(parent->doc, nullptr, source->name, nullptr);
    for (const xmlAttr* attribute = source->properties; attribute != nullptr; attribute = attribute->next) {
        // An attribute value is a list of nodes; the 1 asks for entities to be replaced while it
        // is joined into one string. That string is allocated for the caller, and xmlSetProp makes
        // its own copy, so it is freed right after.
        xmlChar* value = xmlNodeListGetString(source->doc, attribute->children, 1);
        xmlSetProp(copy, attribute->name, value);
        xmlFree(value);
    }
    // The copy already knows its document, so its children can be filled in before it is attached
    // to the parent.
    for (const xmlNode* child = source->children; child != nullptr; child = child->next)
        ImportNode(child, copy);
    xmlAddChild(parent, copy);
}

}  // namespace zelmora
