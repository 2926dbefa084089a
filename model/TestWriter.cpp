/*
 * Turns a document's questions, sections and messages into lines of test file markup. The
 * constructor settles once how each question and section is named, by its own id or by its
 * position, and every later id and idref is taken from those two tables, so the references in
 * pools and messages agree with the ids written. WriteTest adds the heading texts and calls the
 * item writers, which can also be called alone for single items. The document is held by
 * reference: it must outlive the writer, and its lists should not change between construction and
 * writing.
 */
#include "model/TestWriter.h"

#include "model/TestDoc.h"
#include "model/TestFileVocabulary.h"
#include "model/Tools.h"
#include "model/XmlMarkup.h"

#include "platform/NumberText.h"

#include <libxml/tree.h>

#include <unordered_set>

namespace zelmora {

namespace {

using namespace test_file;

// Turns 0-based indexes into the space-separated names of an idref: {0, 2} with the names "intro",
// "2", "3" gives "intro 3".
std::string References(const TIntegerList& indexes, const std::vector<std::string>& names)
{
    std::string text;
    for (const int index : indexes) {
        // An index outside the list names nothing that could be read back.
        if (index < 0 || static_cast<std::size_t>(index) >= names.size())
            continue;
        if (!text.empty())
            text += ' ';
        text += names[static_cast<std::size_t>(index)];
    }
    return text;
}

std::string Attribute(std::string_view name, std::string_view value)
{
    std::string text;
    markup::AppendAttribute(text, name, value);
    return text;
}

std::string ElementOf(const TQuestion& question)
{
    // The kind indexes the table of element names, so it is checked against the table's size
    // first.
    const int kind = question.KindCode();
    if (kind < 0 || kind >= static_cast<int>(kKindElements.size()))
        throw Error("Uncnown question type value");
    return std::string(kKindElements[static_cast<std::size_t>(kind)]);
}

void AppendAnswer(std::string& out, const TAnswer& answer)
{
    out += "<answer";
    out += Attribute("rating", std::to_string(answer.Rating));
    // An answer without a right value gets no such attribute at all, rather than an empty one.
    if (!answer.Right.empty())
        out += Attribute("right", answer.Right);
    out += '>';
    out += answer.Text;
    out += "</answer>";
}

// The question's HTML with its answers. In free layout each answer stands at its first slot;
// slots that name no answer are left out, and answers without a slot follow the text, so that
// no answer is lost.
std::string QuestionContent(const TQuestion& question)
{
    std::string out;
    if (!question.FreeLayout) {
        out = question.Content.GetText();
        for (const TAnswer& answer : question.Answers)
            AppendAnswer(out, answer);
        return out;
    }
    // Marks the answers already placed. With three answers and the content "text, slot 1, slot 1,
    // slot 7", the text is followed by answer 1; the second slot 1 and slot 7 are passed over, and
    // answers 0 and 2 come at the end.
    std::vector<bool> written(static_cast<std::size_t>(question.Answers.Count()), false);
    for (const TQuestContentItem& item : question.Content) {
        if (const auto* run = std::get_if<TStrItm>(&item)) {
            out += run->Text;
            continue;
        }
        const int index = std::get<TAnswLinkItm>(item).AnswerIndex;
        if (index < 0 || index >= question.Answers.Count() || written[static_cast<std::size_t>(index)])
            continue;
        AppendAnswer(out, question.Answers.Items(index));
        written[static_cast<std::size_t>(index)] = true;
    }
    for (int index = 0; index < question.Answers.Count(); ++index) {
        if (!written[static_cast<std::size_t>(index)])
            AppendAnswer(out, question.Answers.Items(index));
    }
    return out;
}

}  // namespace

bool TTestWriter::IsWritableId(const std::string& id)
{
    // The number test is needed besides the digit test: "-5" begins with no digit and is a proper
    // name token, yet reads as a number. xmlValidateNMToken returns 0 for a valid token.
    return !id.empty() && !(id.front() >= '0' && id.front() <= '9') && !TryParseInt(id) &&
           xmlValidateNMToken(reinterpret_cast<const xmlChar*>(id.c_str()), 0) == 0;
}

template <class List>
TTestWriter::Names TTestWriter::NamesOf(const List& list, bool keepIds)
{
    Names names;
    std::unordered_set<std::string> taken;
    for (const auto& item : list) {
        // The id is entered in `taken` only after the other tests pass, and insert reports false
        // for a repeat. Ids "a", "a", "7" give the references "a", "2", "3". A kept id cannot
        // equal a position, because it never begins with a digit.
        const bool useId = keepIds && IsWritableId(item.Id) && taken.insert(item.Id).second;
        names.references.push_back(useId ? item.Id : std::to_string(names.references.size() + 1));
        names.idWritten.push_back(useId);
    }
    return names;
}

template <class Item>
std::string TTestWriter::IdAttribute(const Item& item, const Names& names)
{
    // The tables were made from the document's lists, so an item is matched by both index and id.
    // One with an index outside the list, or whose id differs from the name recorded there, is
    // written without an id.
    const auto index = static_cast<std::size_t>(item.Index);
    if (item.Index < 0 || index >= names.idWritten.size() || !names.idWritten[index] ||
        names.references[index] != item.Id)
        return {};
    return Attribute("id", item.Id);
}

TTestWriter::TTestWriter(const TTestDoc& document, bool keepIds)
    : document_(document), questions_(NamesOf(document.Questions, keepIds)),
      sections_(NamesOf(document.Sections, keepIds))
{
}

void TTestWriter::WriteTest(std::vector<std::string>& lines) const
{
    lines.emplace_back("<test>");
    if (!document_.Name.empty())
        lines.push_back("<name>" + XmlEscape(document_.Name) + "</name>");
    if (!document_.Author.empty())
        lines.push_back("<author>" + XmlEscape(document_.Author) + "</author>");
    if (!document_.Abstract.empty()) {
        lines.emplace_back("<abstract>");
        // The lines are joined with nothing between them, so the break between two lines of the
        // abstract has to be part of the text. It goes before each line but the first, which
        // leaves no break at the end.
        for (std::size_t i = 0; i < document_.Abstract.size(); ++i)
            lines.push_back((i > 0 ? "\n" : "") + XmlEscape(document_.Abstract[i]));
        lines.emplace_back("</abstract>");
    }
    // Each list in its container element, which is left out when the list is empty.
    const auto writeAll = [&lines](std::string_view container, const auto& list, auto write) {
        if (list.Empty())
            return;
        lines.push_back("<" + std::string(container) + ">");
        for (const auto& item : list)
            write(item);
        lines.push_back("</" + std::string(container) + ">");
    };
    writeAll("questions", document_.Questions, [&](const TQuestion& q) { WriteQuestion(q, lines); });
    writeAll("selector", document_.Sections, [&](const TSection& s) { WriteSection(s, lines); });
    writeAll("messages", document_.Messages, [&](const TTestMessage& m) { WriteMessage(m, lines); });
    lines.emplace_back("</test>");
}

void TTestWriter::WriteQuestion(const TQuestion& question, std::vector<std::string>& lines) const
{
    // Fetched before anything is appended: an unknown kind throws with `lines` as it was.
    const std::string element = ElementOf(question);
    lines.push_back("<" + element + IdAttribute(question, questions_) +
                    Attribute("random", question.Shuffle ? "y" : "n") +
                    Attribute("format", question.FreeLayout ? "free" : "custom") + ">");
    lines.push_back(QuestionContent(question));
    lines.push_back("</" + element + ">");
}

void TTestWriter::WriteSection(const TSection& section, std::vector<std::string>& lines) const
{
    lines.push_back("<section" + IdAttribute(section, sections_) + ">");
    if (!section.Name.empty()) {
        lines.emplace_back("<name>");
        lines.push_back(XmlEscape(section.Name));
        lines.emplace_back("</name>");
    }
    // The position of a pool in this list selects its element name, so Pools() and kPoolElements
    // must keep the same order.
    const auto pools = section.Pools();
    for (std::size_t i = 0; i < pools.size(); ++i) {
        const TSectionPool& pool = *pools[i];
        // A pool without questions leaves no trace, so its count and shuffle setting are not
        // written either.
        if (pool.Indexes.Empty())
            continue;
        std::string line = "<" + std::string(kPoolElements[i]);
        // Only a positive count is written; zero or less leaves the attribute out.
        if (pool.RequestedCount > 0)
            line += Attribute("count", std::to_string(pool.RequestedCount));
        // Shuffling is the unwritten case for a pool, unlike a question, whose random attribute is
        // written either way.
        if (!pool.Shuffle)
            line += Attribute("random", "n");
        line += Attribute("idref", References(pool.Indexes, questions_.references));
        line += "></" + std::string(kPoolElements[i]) + ">";
        lines.push_back(std::move(line));
    }
    lines.emplace_back("</section>");
}

void TTestWriter::WriteMessage(const TTestMessage& message, std::vector<std::string>& lines) const
{
    // The target kind decides both the element's name and which table the indexes are looked up
    // in; the same index means different items in the two.
    const bool forSections = message.TargetKind == TMessageTarget::Sections;
    const std::string element(forSections ? kSectionMessage : kQuestionMessage);
    std::string start = "<" + element;
    if (!message.Targets.Empty())
        start += Attribute("idref", References(message.Targets, forSections ? sections_.references
                                                                            : questions_.references));
    if (!message.Results.Empty()) {
        std::string words;
        for (const int result : message.Results) {
            // The start tag is still a local string here, so a result outside the table throws
            // before any line of this message is appended.
            if (result < 0 || result >= static_cast<int>(kResultWords.size()))
                throw Error("Uncnown result value");
            words += (words.empty() ? "" : " ") + std::string(kResultWords[static_cast<std::size_t>(result)]);
        }
        start += Attribute("idrating", words);
    }
    lines.push_back(start + ">");
    lines.push_back(message.Text);
    lines.push_back("</" + element + ">");
}

}  // namespace zelmora
