/*
 * Fills a test document from the element tree of a test file or from a single item. ReadTest finds
 * the three list elements first and then reads questions, sections and messages in that order,
 * because pools store positions of questions, and messages store positions of sections or
 * questions. Question markup is rebuilt into a run of text that is handed down through the
 * recursion. With keepIds ids are taken and an unresolved reference raises; without it ids are
 * passed over and such references are dropped. An error leaves in the document what was read
 * before it.
 */
#include "model/TestReader.h"

#include "model/TestDoc.h"
#include "model/TestFileVocabulary.h"
#include "model/Tools.h"
#include "model/XmlMarkup.h"

#include "platform/NumberText.h"
#include "platform/Utf8Text.h"
#include "platform/XmlDocument.h"

#include <algorithm>
#include <string>

namespace zelmora {

namespace {

using namespace test_file;

const char* const kNewLine = "\r\n";

// Quotes the offending element in error messages, so the user can find it in the file.
std::string OuterText(const xmlNode* node)
{
    std::string text;
    markup::AppendNode(text, node);
    return text;
}

std::string AttributeText(std::string_view name, std::string_view value)
{
    std::string text;
    markup::AppendAttribute(text, name, value);
    // AppendAttribute begins with the blank that separates attributes in a tag; a message does not
    // need it.
    return text.substr(1);
}

// Searches at any depth but does not count `element` itself, so ReadAnswer can pass it an answer.
bool HasAnswerBelow(const xmlNode* element)
{
    for (const xmlNode* child : xml::ChildElements(element)) {
        if (xml::Name(child) == "answer" || HasAnswerBelow(child))
            return true;
    }
    return false;
}

// The attributes of an element in document order, as name and value.
template <class Visit>
void ForEachAttribute(const xmlNode* element, Visit visit)
{
    for (const xmlAttr* attribute = element->properties; attribute != nullptr; attribute = attribute->next) {
        // In libxml2 an attribute begins with the same fields as a node, so the node helpers can
        // read its name and its value. The value is a temporary that lives until `visit` returns;
        // a visitor that keeps it must copy it.
        const auto* node = reinterpret_cast<const xmlNode*>(attribute);
        visit(xml::Name(node), xml::Text(node));
    }
}

bool StartsWithDigit(std::string_view id) { return !id.empty() && id.front() >= '0' && id.front() <= '9'; }

// Takes a file id for an item of `list`, refusing one that begins with a digit (it would read as
// a position) and one that another item already has.
template <class List, class Item>
void TakeId(Item& item, const List& list, const std::string& id, const char* duplicateMessage)
{
    if (StartsWithDigit(id))
        throw Error("Значение параметра id не должно начинаться с цифры");
    // The item is already in the list when its id is read, so it is left out by address. Empty ids
    // do not clash, so several items may go without one.
    if (!id.empty() &&
        std::any_of(list.begin(), list.end(), [&](const Item& other) { return &other != &item && other.Id == id; }))
        throw Error(duplicateMessage);
    item.Id = id;
}

// The kind of target decides the wording, because section and question differ in gender in
// Russian.
std::string NotFound(const TTestMessage& message, std::string_view token)
{
    return message.TargetKind == TMessageTarget::Sections
               ? "Секция с id=" + std::string(token) + " не найдена" + kNewLine
               : "Вопрос с id=" + std::string(token) + " не найден" + kNewLine;
}

}  // namespace

TTestReader::TTestReader(TTestDoc& document) : document_(document) {}

void TTestReader::ReadTest(const xmlNode* root)
{
    // Noted in the first pass and read after it, so the order of these elements in the file does
    // not matter. If one occurs twice, the last is used.
    const xmlNode* questions = nullptr;
    const xmlNode* selector = nullptr;
    const xmlNode* messages = nullptr;
    for (const xmlNode* child : xml::ChildElements(root)) {
        const std::string_view name = xml::Name(child);
        if (name == "name") {
            document_.Name = xml::Text(child);
        } else if (name == "author") {
            document_.Author = xml::Text(child);
        } else if (name == "abstract") {
            document_.Abstract = {CollapseSpaces(xml::Text(child))};
        } else if (name == "questions") {
            questions = child;
        } else if (name == "selector") {
            selector = child;
        } else if (name == "messages") {
            messages = child;
        }
    }

    if (questions != nullptr) {
        for (const xmlNode* element : xml::ChildElements(questions)) {
            // The position in kKindElements is the kind code, so "text" gives 2. Elements with
            // other names are skipped.
            const auto kind = IndexIn(kKindElements, xml::Name(element));
            if (!kind)
                continue;
            TQuestion* question = document_.AddQuestion(*kind, -1);
            if (question == nullptr)
                throw Error("cannot create question of kind '" + std::string(xml::Name(element)) + "'");
            ReadQuestion(*question, element, true);
        }
    }
    if (selector != nullptr) {
        for (const xmlNode* element : xml::ChildElements(selector, "section"))
            ReadSection(document_.AddSection(-1), element, true);
    }
    if (messages != nullptr) {
        for (const xmlNode* element : xml::ChildElements(messages)) {
            const std::string_view name = xml::Name(element);
            if (name != kSectionMessage && name != kQuestionMessage)
                continue;
            TTestMessage& message = document_.AddMessage(-1);
            // Must be set before ReadMessage, which chooses by it the list that idref is looked up
            // in.
            message.TargetKind = name == kSectionMessage ? TMessageTarget::Sections : TMessageTarget::Questions;
            ReadMessage(message, element, true);
        }
    }
}

void TTestReader::ReadQuestion(TQuestion& question, const xmlNode* element, bool keepIds)
{
    // Attributes come before the content, because FreeLayout decides how ReadQuestionContent
    // splits the text. An absent attribute leaves the question's value as it was; a value other
    // than "y" or "free" turns the flag off.
    ForEachAttribute(element, [&](std::string_view name, const std::string& value) {
        if (name == "id" && keepIds)
            TakeId(question, document_.Questions, value, "Идентификаторы вопросов должны быть уникальны");
        else if (name == "random")
            question.Shuffle = value == "y";
        else if (name == "format")
            question.FreeLayout = value == "free";
    });
    std::string run;
    ReadQuestionContent(question, element, run);
    // What follows the last slot is still in the run, and in fixed layout that is the whole text
    // of the question.
    if (!run.empty())
        question.Content.AddText(CollapseSpaces(run));
}

// The question's HTML is rebuilt from its nodes. White space is collapsed over a whole run of
// text between two answer slots, not node by node, so that a saved and reloaded question keeps
// exactly the text it had.
void TTestReader::ReadQuestionContent(TQuestion& question, const xmlNode* parent, std::string& run)
{
    // Comments and other node types are skipped without ending the run, so the text on both sides
    // of them joins.
    for (const xmlNode* child = parent->children; child != nullptr; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            markup::AppendText(run, xml::Text(child));
        } else if (child->type != XML_ELEMENT_NODE) {
            continue;
        } else if (xml::Name(child) == "answer") {
            // In fixed layout the answers leave no slot, so the text around them is one run.
            if (question.FreeLayout && !run.empty()) {
                // For "Pick <answer/> or <answer/>" free layout adds "Pick" and "or" as separate
                // texts, each ahead of its answer. Fixed layout keeps both in one run, added after
                // the answers are read. An empty run adds nothing, so adjacent answers have no
                // text between them.
                question.Content.AddText(CollapseSpaces(run));
                run.clear();
            }
            ReadAnswer(question, child);
        } else {
            markup::AppendStartTag(run, child);
            // The same run goes down and comes back, so text continues across element borders. In
            // free layout an answer inside a bold element leaves the start tag in one text and the
            // end tag in the next.
            ReadQuestionContent(question, child, run);
            markup::AppendEndTag(run, child);
        }
    }
}

void TTestReader::ReadAnswer(TQuestion& question, const xmlNode* element)
{
    // Checked before AddAnswer, so a refused element adds no answer to the question.
    if (HasAnswerBelow(element))
        throw Error("Элемент answer не может содержать другие элементы answer: " + std::string(kNewLine) +
                    OuterText(element));
    TAnswer& answer = question.AddAnswer();
    ForEachAttribute(element, [&](std::string_view name, const std::string& value) {
        if (name == "rating") {
            // A rating that is no integer is an error and does not fall back to a default; without
            // the attribute the answer keeps the rating it was created with.
            const auto rating = TryParseInt(value);
            if (!rating)
                throw Error("Значение параметра должно быть числом: " + std::string(kNewLine) + OuterText(element));
            answer.Rating = *rating;
        } else if (name == "right") {
            answer.SetRight(value);
        }
    });
    answer.Text = CollapseSpaces(markup::ChildrenText(element));
}

void TTestReader::ReadSection(TSection& section, const xmlNode* element, bool keepIds)
{
    ForEachAttribute(element, [&](std::string_view name, const std::string& value) {
        if (name == "id" && keepIds)
            TakeId(section, document_.Sections, value, "Идентификаторы секций должны быть уникальны");
    });
    // Pools() and kPoolElements share one order, so the index of the word picks the pool:
    // "midlout" gives 2, the third pool.
    const auto pools = section.Pools();
    for (const xmlNode* child : xml::ChildElements(element)) {
        const std::string_view name = xml::Name(child);
        if (name == "name") {
            // Blanks at the ends of a name are removed, while question and answer texts are just
            // collapsed, because there an outer blank may separate words from a slot.
            section.Name = Trim(CollapseSpaces(xml::Text(child)));
        } else if (const auto pool = IndexIn(kPoolElements, name)) {
            ReadPool(section, *pools[static_cast<std::size_t>(*pool)], child, keepIds);
        }
    }
}

void TTestReader::ReadPool(TSection& section, TSectionPool& pool, const xmlNode* element, bool keepIds)
{
    ForEachAttribute(element, [&](std::string_view name, const std::string& value) {
        if (name == "idref") {
            for (const std::string& token : ids_.Parse(value)) {
                // The pool stores positions, not ids, so the questions must already be in the
                // document. A negative index means not found.
                const int index = section.Questions().IndexByRef(token);
                if (index >= 0)
                    pool.Indexes.Add(index);
                else if (keepIds)
                    throw Error("Вопрос с id=" + token + " не найден" + kNewLine + OuterText(element));
            }
        } else if (name == "count") {
            // Unlike an unknown reference, a bad count raises for clipboard items too.
            const auto count = TryParseInt(value);
            // The message has always shown the line break as the characters #13#10.
            if (!count)
                throw Error("Значение параметра должно быть числом#13#10" + AttributeText(name, value));
            pool.RequestedCount = *count;
        } else if (name == "random") {
            pool.Shuffle = value == "y";
        }
    });
}

void TTestReader::ReadMessage(TTestMessage& message, const xmlNode* element, bool keepIds)
{
    ForEachAttribute(element, [&](std::string_view name, const std::string& value) {
        if (name != "idref" && name != "idrating")
            return;
        const std::vector<std::string> tokens = ids_.Parse(value);
        // "all" wins over whatever stands beside it: nothing is added, and a list left empty is
        // what Score takes as everything.
        if (std::find(tokens.begin(), tokens.end(), kAll) != tokens.end())
            return;
        for (const std::string& token : tokens) {
            if (name == "idrating") {
                // The position of the word is the result class, so "middle" gives 1, the value of
                // kResultMiddle. An unknown word raises whatever keepIds says.
                const auto result = IndexIn(kResultWords, token);
                if (!result)
                    throw Error("Недопустимое значение параметра" + std::string(kNewLine) + AttributeText(name, value));
                message.Results.Add(*result);
                continue;
            }
            // The same token can mean a section or a question; TargetKind alone decides.
            const int index = message.TargetKind == TMessageTarget::Sections ? document_.Sections.IndexByRef(token)
                                                                             : document_.Questions.IndexByRef(token);
            if (index >= 0)
                message.Targets.Add(index);
            else if (keepIds)
                throw Error(NotFound(message, token) + OuterText(element));
        }
    });
    // Refused before Text is set, though Targets and Results have been filled by then.
    if (HasAnswerBelow(element))
        throw Error("Элемент " + std::string(xml::Name(element)) + " не может содержать элементы answer: " +
                    kNewLine + OuterText(element));
    message.Text = CollapseSpaces(markup::ChildrenText(element));
}

}  // namespace zelmora
