/*
 * Moves questions, sections and messages between tests as one XML document on the clipboard.
 * CopyItems lets the parser write the items, wraps them in containers, links sections to their
 * pool questions by references and appends the pictures as base64. PasteItems picks a format,
 * gives the incoming pictures fresh names, tries the whole paste on a scratch test, writes the
 * picture files and then repeats the paste on the real test. The parser works on one current
 * document at a time, so both directions set it through DocumentScope and put the former one back.
 */
#include "editor/clipboard/ClipBrdManager.h"

#include "editor/clipboard/Base64.h"
#include "editor/clipboard/ClipboardBlock.h"
#include "editor/htmlfilter/SXHTMLFilter.h"
#include "model/TestDoc.h"
#include "model/TestParserObj.h"

#include "platform/FileNames.h"
#include "platform/Random.h"
#include "platform/Utf8Text.h"
#include "platform/XmlDocument.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <set>
#include <utility>

namespace zelmora::editor {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// Written by CopyItems and demanded by PasteItems, which ignores a document with another root.
constexpr const char* kRootName = "zm-clipbrd-content";
// In the order the pools are written: BasePool, BadPool, MiddlePool, GoodPool.
constexpr std::array<std::string_view, 4> kPoolNames = {"all-out-list", "bad-out-list", "mdl-out-list",
                                                         "god-out-list"};

// The position is the one used in kPoolNames, so the two arrays must keep the same order;
// otherwise questions would land in the wrong pool.
TSectionPool& PoolAt(TSection& section, std::size_t at)
{
    const std::array<TSectionPool*, 4> pools = {&section.BasePool, &section.BadPool, &section.MiddlePool,
                                                &section.GoodPool};
    return *pools[at];
}

// Kinds are the numbers that AvailableKind returns, from 1 to 4. Any other number gives an empty
// name.
std::string FormatOf(int kind)
{
    switch (kind) {
    case 1:
        return std::string(kQuestionsFormat);
    case 2:
        return std::string(kSectionsFormat);
    case 3:
        return std::string(kSectionsWithQuestionsFormat);
    case 4:
        return std::string(kMessagesFormat);
    }
    return {};
}

// The position in the list is the kind handed to AddQuestion, so the order must not change:
// "number" gives 3. An unknown element gives -1.
int QuestionKindOf(std::string_view element)
{
    constexpr std::array<std::string_view, 5> kNames = {"single", "check", "text", "number", "box"};
    const auto found = std::find(kNames.begin(), kNames.end(), element);
    return found == kNames.end() ? -1 : static_cast<int>(found - kNames.begin());
}

// Points the parser's single-item readers and writers at a document for one operation.
class DocumentScope {
public:
    DocumentScope(TTestParserObj& parser, TTestDoc& document) : parser_(parser), previous_(parser.Document())
    {
        // The former document comes back in the destructor, also when a reader or writer throws in
        // between.
        parser_.SetDocument(&document);
    }
    ~DocumentScope() { parser_.SetDocument(previous_); }
    // A copy would restore the former document a second time, possibly in the middle of another
    // operation.
    DocumentScope(const DocumentScope&) = delete;
    DocumentScope& operator=(const DocumentScope&) = delete;

private:
    TTestParserObj& parser_;
    TTestDoc* previous_;
};

// Elements and text only: comments, CDATA sections and processing instructions stay behind.
void CopyChildren(const xmlNode* from, xmlNode* to)
{
    for (const xmlNode* child = from->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) {
            // Mode 2 copies the element with its attributes and namespaces but without its
            // children. Those are added by the recursion, which is what lets the unwanted node
            // types be filtered at every depth.
            xmlNode* copy = xmlDocCopyNode(const_cast<xmlNode*>(child), to->doc, 2);
            xmlAddChild(to, copy);
            CopyChildren(child, copy);
        } else if (child->type == XML_TEXT_NODE) {
            xmlAddChild(to, xmlNewDocText(to->doc, child->content));
        }
    }
}

// The element that the single-item writer's lines make.
xml::DocPtr ParseItem(const std::vector<std::string>& lines)
{
    // The mark tells the XML parser that the joined lines are UTF-8.
    std::string text(kUtf8Bom);
    // Nothing between the lines: white space there would be read back as text of the item.
    for (const std::string& line : lines)
        text += line;
    return xml::ParseMemory(text, "clipboard item");
}

// The id is the item's index in the copied test, which a reference uses to find its container and
// a paste uses to recognise the question. The container-ref element starts empty and is filled by
// CopyItems for sections.
xmlNode* AddContainer(xmlNode* root, const char* type, int id, const std::vector<std::string>& lines)
{
    xmlNode* container = xml::AddElement(root, "container");
    xml::SetAttribute(container, "type", type);
    xml::SetAttribute(container, "id", std::to_string(id));
    xmlNode* content = xml::AddElement(container, "container-content");
    xml::AddElement(container, "container-ref");
    const xml::DocPtr item = ParseItem(lines);
    const xmlNode* element = xmlDocGetRootElement(item.get());
    // The parsed item is freed when this method returns, so its element has to be copied into the
    // clipboard document and cannot simply be moved over.
    xmlNode* copy = xmlDocCopyNode(const_cast<xmlNode*>(element), root->doc, 2);
    xmlAddChild(content, copy);
    CopyChildren(element, copy);
    return container;
}

// Gathers the src attributes below the node in document order, leaving out the node's own. The
// pointers belong to the document and live no longer than it does.
void CollectSources(xmlNode* node, std::vector<xmlAttr*>& sources)
{
    for (xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        for (xmlAttr* attribute = child->properties; attribute != nullptr; attribute = attribute->next)
            if (xml::Name(reinterpret_cast<xmlNode*>(attribute)) == "src")
                sources.push_back(attribute);
        CollectSources(child, sources);
    }
}

std::string AttributeValue(xmlAttr* attribute)
{
    // libxml2 returns a newly allocated string, which is freed below once it has been copied. A
    // null result reads as empty text.
    xmlChar* value = xmlNodeGetContent(reinterpret_cast<xmlNode*>(attribute));
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

// Dumps without indentation or added line breaks, so the result can be compared to tell whether
// two elements are equal.
std::string NodeText(const xmlNode* node)
{
    xmlBuffer* buffer = xmlBufferCreate();
    xmlNodeDump(buffer, node->doc, const_cast<xmlNode*>(node), 0, 0);
    std::string text(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                     static_cast<std::size_t>(xmlBufferLength(buffer)));
    xmlBufferFree(buffer);
    return text;
}

// The picture's own extension when it is a plain one; a crafted name gives none.
std::string PictureExtension(const std::string& name)
{
    const std::string extension = fs::u8path(BareFileName(name)).extension().string();
    // The size includes the dot, so one to seven characters may follow it: ".png" has size 4 and
    // passes, while a lone "." is turned down.
    if (extension.size() < 2 || extension.size() > 8)
        return {};
    for (std::size_t i = 1; i < extension.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(extension[i])))
            return {};
    return extension;
}

std::optional<fs::path> PictureInFolder(const fs::path& folder, const std::string& name)
{
    const auto found = FindInFolderNoCase(folder, name);
    std::error_code ignored;
    // symlink_status looks at the entry itself, so a symbolic link is not a regular file here and
    // is turned down, whatever it points to. An error also ends in no picture.
    if (!found || !fs::is_regular_file(fs::symlink_status(*found, ignored)))
        return std::nullopt;
    return found;
}

std::string FilteredHtml(std::string_view html)
{
    TSXHTMLFilter& filter = HTMLFilter();
    // The result is left in the filter's Content and is gathered before the filter is used again.
    // Items of a kind other than kHtml are dropped.
    filter.Filter(html);
    std::string text;
    for (const TSXContentItem& item : filter.Content.All())
        if (item.Kind == TSXContentItem::kHtml)
            text += item.Text;
    return text;
}

// The item is the first element inside container-content. Null means that the container holds
// none, and the callers then skip it.
const xmlNode* ItemElement(const xmlNode* container)
{
    const xmlNode* content = xml::FirstChildElement(container, "container-content");
    if (content == nullptr)
        return nullptr;
    const std::vector<xmlNode*> elements = xml::ChildElements(content);
    return elements.empty() ? nullptr : elements.front();
}

// Reads the clipboard document into a test. Run once on a scratch test to see that every item
// reads, then on the real one, so that a broken item leaves nothing behind.
class TPasteRun {
public:
    TPasteRun(TTestParserObj& parser, const xmlNode* root, int itemType)
        : parser_(parser), root_(root), itemType_(itemType)
    {
    }

    // An index of -1 appends; any other is the place of the first item. The parser must be pointed
    // at this document before anything is read, because the same run serves both the scratch test
    // and the real one.
    TPasteResult Into(TTestDoc& document, int index)
    {
        const DocumentScope scope(parser_, document);
        // Both section types look for "sect". Pasting questions takes every "qst" container,
        // including those that were copied along with sections.
        const char* type = itemType_ == kClipQuestions ? "qst" : itemType_ == kClipMessages ? "msg" : "sect";
        TPasteResult result;
        for (const xmlNode* container : xml::ChildElements(root_, "container")) {
            if (xml::Attribute(container, "type") != type)
                continue;
            // Counts the containers of the wanted type, even those that turn out unusable;
            // Inserted counts the ones that were pasted.
            ++result.Containers;
            const xmlNode* element = ItemElement(container);
            if (element == nullptr)
                continue;
            bool pasted = false;
            if (itemType_ == kClipQuestions)
                pasted = PasteQuestion(document, element, index) != nullptr;
            else if (itemType_ == kClipMessages)
                pasted = PasteMessage(document, element, index);
            else
                pasted = PasteSection(document, container, element, index, result);
            if (!pasted)
                continue;
            ++result.Inserted;
            // Moves on after a successful item so that the order is kept: three items pasted at 3
            // end up at 3, 4 and 5. A skipped container leaves no gap.
            if (index != -1)
                ++index;
        }
        return result;
    }

private:
    TQuestion* PasteQuestion(TTestDoc& document, const xmlNode* element, int index)
    {
        const int kind = QuestionKindOf(xml::Name(element));
        if (kind < 0)
            return nullptr;
        // The question must be in the test before it can be read into, hence the removal below
        // when reading fails.
        TQuestion* question = document.AddQuestion(kind, index);
        if (question == nullptr)
            return nullptr;
        try {
            parser_.ReadQuestion(*question, element, false);
        } catch (...) {
            // An appended question is the last one; otherwise it sits at the index where it was
            // added. The error goes on to the caller once the half-read question is gone.
            document.DeleteQuestion(index == -1 ? document.Questions.Count() - 1 : index);
            throw;
        }
        // Copied first because Clear empties the list that is about to be rebuilt. Text runs pass
        // through the HTML filter, while answer links are added back at the same place between
        // them.
        const std::vector<TQuestContentItem> content(question->Content.begin(), question->Content.end());
        question->Content.Clear();
        for (const TQuestContentItem& item : content) {
            if (const auto* run = std::get_if<TStrItm>(&item))
                question->Content.AddText(FilteredHtml(run->Text));
            else
                question->Content.AddAnswerLink(std::get<TAnswLinkItm>(item).AnswerIndex);
        }
        for (TAnswer& answer : question->Answers)
            answer.Text = FilteredHtml(answer.Text);
        return question;
    }

    bool PasteMessage(TTestDoc& document, const xmlNode* element, int index)
    {
        const std::string_view name = xml::Name(element);
        if (name != "sectmsg" && name != "questmsg")
            return false;
        TTestMessage& message = document.AddMessage(index);
        // The name of the element decides what the message is about; the check above leaves just
        // these two names.
        message.TargetKind = name == "sectmsg" ? TMessageTarget::Sections : TMessageTarget::Questions;
        try {
            parser_.ReadMessage(message, element, false);
        } catch (...) {
            // As with questions, a message that fails to read is taken out again before the error
            // is passed on.
            document.DeleteMessage(index == -1 ? document.Messages.Count() - 1 : index);
            throw;
        }
        message.Text = FilteredHtml(message.Text);
        return true;
    }

    bool PasteSection(TTestDoc& document, const xmlNode* container, const xmlNode* element, int index,
                      TPasteResult& result)
    {
        if (xml::Name(element) != "section")
            return false;
        TSection& section = document.AddSection(index);
        // Worked out after the insertion, so the new section is already counted: with two sections
        // before, appending gives 3 - 1 = 2.
        const int at = index == -1 ? document.Sections.Count() - 1 : index;
        try {
            parser_.ReadSection(section, element, false);
            // The pools come from the references alone: the positions inside the element are those
            // of the copying test and may name any question here.
            const xmlNode* refs = xml::FirstChildElement(container, "container-ref");
            for (std::size_t p = 0; p < kPoolNames.size(); ++p) {
                TSectionPool& pool = PoolAt(section, p);
                // Emptied even when the container has no references, so that no position from the
                // copying test survives.
                pool.Indexes.Clear();
                if (refs == nullptr)
                    continue;
                for (const xmlNode* ref : xml::ChildElements(refs, "ref")) {
                    if (xml::Attribute(ref, "name") != kPoolNames[p])
                        continue;
                    // A missing attribute becomes an empty string, which matches no container
                    // lacking that attribute. A reference that leads nowhere is skipped and the
                    // section is still pasted.
                    const xmlNode* source = FindContainer(xml::Attribute(ref, "container-type").value_or(""),
                                                          xml::Attribute(ref, "container-id").value_or(""));
                    const xmlNode* question = source ? ItemElement(source) : nullptr;
                    if (question == nullptr)
                        continue;
                    if (itemType_ == kClipSectionsWithQuestions) {
                        // Appended at the end so that the indexes already held by other pools stay
                        // valid; the new question is then at Count() - 1.
                        if (PasteQuestion(document, question, -1) == nullptr)
                            continue;
                        pool.Indexes.Add(document.Questions.Count() - 1);
                        // Kept apart from Inserted, which counts the section itself and not the
                        // questions it brought.
                        ++result.QuestionsAppended;
                    } else if (const int same = SameQuestionHere(document, source, question); same >= 0) {
                        // Sections pasted without their questions may still point at a question of
                        // this test, provided it is the very one that was copied. Otherwise the
                        // reference is dropped.
                        pool.Indexes.Add(same);
                    }
                }
            }
        } catch (...) {
            document.DeleteSection(at);
            throw;
        }
        return true;
    }

    const xmlNode* FindContainer(const std::string& type, const std::string& id) const
    {
        // The first match wins. A question that sits in several pools is copied more than once
        // under the same id.
        for (const xmlNode* container : xml::ChildElements(root_, "container"))
            if (xml::Attribute(container, "type") == type && xml::Attribute(container, "id") == id)
                return container;
        return nullptr;
    }

    // The index of the referenced question when this test still holds it, unchanged, at the index it
    // was copied from; -1 otherwise.
    int SameQuestionHere(TTestDoc& document, const xmlNode* container, const xmlNode* element) const
    {
        const std::string id = xml::Attribute(container, "id").value_or("");
        int index = -1;
        try {
            std::size_t used = 0;
            index = std::stoi(id, &used);
            // The whole id must be a number: "12x" converts to 12 with 2 characters used out of 3,
            // and is refused. An empty or too large number makes stoi throw, which gives -1 as
            // well.
            if (used != id.size())
                return -1;
        } catch (const std::exception&) {
            return -1;
        }
        if (index < 0 || index >= document.Questions.Count())
            return -1;
        std::vector<std::string> lines;
        // This test's question goes through the same writing and parsing as the copied one, so
        // equal content gives equal text. A picture renamed by PasteItems makes the texts differ,
        // and the question then no longer counts as the same.
        parser_.WriteQuestion(document.Questions.Items(index), lines, false);
        const xml::DocPtr written = ParseItem(lines);
        return NodeText(xmlDocGetRootElement(written.get())) == NodeText(element) ? index : -1;
    }

    TTestParserObj& parser_;
    const xmlNode* root_;
    int itemType_;
};

}  // namespace

TClipBrdManager::TClipBrdManager(IClipboardPort& port, TTestParserObj& parser, fs::path workFolder)
    : port_(port), parser_(parser), folder_(std::move(workFolder))
{
}

// A type outside the range leaves the clipboard as it was. The rows must be valid indexes into the
// list that the type stands for.
void TClipBrdManager::CopyItems(TTestDoc& document, std::vector<int> rows, int itemType, const std::string& projectId)
{
    if (itemType < kClipQuestions || itemType > kClipMessages)
        return;
    const DocumentScope scope(parser_, document);
    const xml::DocPtr doc = xml::NewDocument(kRootName);
    xmlNode* root = xmlDocGetRootElement(doc.get());
    xml::SetAttribute(root, "project-id", projectId);

    // Rows 5, 2, 5 become 2, 5: the items are written in the order of the test, without repeats.
    // This works on the method's own copy of the list.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Sections start as kind 2 and rise to 3 when a pool turns out to hold a question.
    int kind = itemType == kClipQuestions ? 1 : itemType == kClipMessages ? 4 : 2;
    std::vector<std::string> lines;
    for (int row : rows) {
        lines.clear();
        if (itemType == kClipQuestions) {
            parser_.WriteQuestion(document.Questions.Items(row), lines, false);
            AddContainer(root, "qst", row, lines);
        } else if (itemType == kClipMessages) {
            parser_.WriteMessage(document.Messages.Items(row), lines, false);
            AddContainer(root, "msg", row, lines);
        } else {
            TSection& section = document.Sections.Items(row);
            parser_.WriteSection(section, lines, false);
            xmlNode* container = AddContainer(root, "sect", row, lines);
            xmlNode* refs = xml::FirstChildElement(container, "container-ref");
            // The questions become containers of their own beside the section, and the section
            // keeps one reference for each entry of its pools.
            for (std::size_t p = 0; p < kPoolNames.size(); ++p) {
                for (int question : PoolAt(section, p).Indexes) {
                    kind = 3;
                    lines.clear();
                    parser_.WriteQuestion(document.Questions.Items(question), lines, false);
                    AddContainer(root, "qst", question, lines);
                    xmlNode* ref = xml::AddElement(refs, "ref");
                    // The pool's name travels with the reference, which is how PasteSection knows
                    // where to put the question.
                    xml::SetAttribute(ref, "name", kPoolNames[p]);
                    xml::SetAttribute(ref, "container-type", "qst");
                    xml::SetAttribute(ref, "container-id", std::to_string(question));
                }
            }
        }
    }

    std::vector<xmlAttr*> sources;
    // Done once all containers are in place, so that pictures of the pool questions are found too.
    CollectSources(root, sources);
    if (!sources.empty()) {
        xmlNode* resources = xml::AddElement(root, "resources");
        std::set<fs::path> added;
        for (xmlAttr* source : sources) {
            const std::string name = AttributeValue(source);
            // Only a bare name of a file in the working folder: a name that leads elsewhere must not
            // put another file of the author's on the clipboard.
            const auto file = PictureInFolder(folder_, name);
            // The path is remembered on its first use, so a picture shown by several items is
            // encoded once. A name without a file in the folder is passed over.
            if (!file || !added.insert(*file).second)
                continue;
            xmlNode* res = xml::AddElement(resources, "res", EncodeBase64(ReadFileBytes(*file)));
            // Keeps the name as it stands in src, since PasteItems looks the picture up by that
            // name.
            xml::SetAttribute(res, "file", name);
        }
    }
    port_.SetData(FormatOf(kind), MakeClipboardBlock(std::string(kUtf8Bom) + xml::Serialize(doc.get(), "UTF-8")));
}

// Returns an empty result when the clipboard offers nothing usable. Malformed XML, bad base64 or
// an unreadable item raises an error instead, before the test or the picture folder has been
// touched.
TPasteResult TClipBrdManager::PasteItems(TTestDoc& document, int index, int itemType, const std::string& projectId)
{
    if (itemType < kClipQuestions || itemType > kClipMessages)
        return {};
    const int kind = AvailableKind();
    if (kind == 0)
        return {};
    // The format is chosen by what the clipboard offers, not by itemType; the type then decides
    // which containers are read.
    const std::optional<std::string> data = port_.Data(FormatOf(kind));
    if (!data)
        return {};
    const std::optional<std::string_view> text = ReadClipboardBlock(*data);
    if (!text || text->empty())
        return {};
    const xml::DocPtr doc = xml::ParseMemory(*text, "clipboard");
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (root == nullptr || xml::Name(root) != kRootName)
        return {};

    // Pictures come along whenever this test lacks the file, also when the items come from this very
    // test and the file was deleted since the copy.
    std::map<std::string, std::string> resources;
    if (const xmlNode* list = xml::FirstChildElement(root, "resources"))
        for (const xmlNode* res : xml::ChildElements(list, "res"))
            resources.emplace(xml::Attribute(res, "file").value_or(""), xml::Text(res));
    // Decides whether a src may keep its name. In another test, a file of the same name in this
    // folder could be a different picture.
    const bool sameTest = Trim(xml::Attribute(root, "project-id").value_or("")) == projectId;
    std::map<std::string, std::string> renamed;
    std::vector<std::pair<fs::path, std::string>> pictures;
    std::vector<xmlAttr*> sources;
    CollectSources(const_cast<xmlNode*>(root), sources);
    for (xmlAttr* source : sources) {
        const std::string name = AttributeValue(source);
        // A picture used again gets the name chosen for its first use, so it is decoded and saved
        // once. xmlSetProp changes the value of the existing attribute, which leaves the collected
        // pointers usable.
        if (const auto known = renamed.find(name); known != renamed.end()) {
            xmlSetProp(source->parent, source->name, reinterpret_cast<const xmlChar*>(known->second.c_str()));
            continue;
        }
        // The items came from this test and the file is still there, so the reference is right as
        // it stands.
        if (sameTest && PictureInFolder(folder_, name))
            continue;
        const auto res = resources.find(name);
        // Without picture data there is nothing to save, and the src keeps its old name.
        if (res == resources.end() || res->second.empty())
            continue;
        std::string bytes = DecodeBase64(res->second);
        std::string fresh;
        // Draws eight random characters until the name is free, both in the folder and among the
        // pictures of this paste. The second check is needed because those files are not on the
        // disk yet.
        do {
            fresh.clear();
            for (int i = 0; i < 8; ++i)
                fresh += "abcdefghijklmnopqrstuvwxyz0123456789"[Random::Instance().Below(36)];
            fresh += PictureExtension(name);
        } while (PictureInFolder(folder_, fresh) || std::any_of(pictures.begin(), pictures.end(), [&](const auto& p) {
                     return p.first.filename() == fresh;
                 }));
        // Held in memory until the trial run has succeeded, so a failed paste leaves no files
        // behind.
        pictures.emplace_back(folder_ / fresh, std::move(bytes));
        renamed.emplace(name, fresh);
        // The change is made in the parsed document itself, so both runs below read the new names.
        xmlSetProp(source->parent, source->name, reinterpret_cast<const xmlChar*>(fresh.c_str()));
    }

    TPasteRun run(parser_, root, itemType);
    TTestDoc scratch;
    // Its result is thrown away; what matters is that an item that cannot be read throws here,
    // before any picture is written.
    run.Into(scratch, -1);
    // The files are written before the real run, so the pasted items refer to pictures that
    // already exist.
    for (const auto& [path, bytes] : pictures)
        ReplaceFileAtomically(path, bytes);
    return run.Into(document, index);
}

// The order of the checks decides when several formats are present: messages win over sections,
// and sections with questions win over those without. Zero means that none of them is there.
int TClipBrdManager::AvailableKind() const
{
    const std::vector<std::string> formats = port_.Formats();
    const auto has = [&](std::string_view format) {
        return std::find(formats.begin(), formats.end(), format) != formats.end();
    };
    if (has(kMessagesFormat))
        return 4;
    if (has(kSectionsWithQuestionsFormat))
        return 3;
    if (has(kSectionsFormat))
        return 2;
    if (has(kQuestionsFormat))
        return 1;
    return 0;
}

}  // namespace zelmora::editor
