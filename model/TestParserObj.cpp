/*
 * Loads and saves whole test files and passes single items on to the reader and writer. A load
 * parses the bytes strictly, normalises tables, checks the schema and lets TTestReader fill the
 * document. A save sends TTestWriter's lines through the same strict parse, lays the tree out,
 * encodes the text and replaces the file. The single-item methods work on the document that
 * SetDocument or the latest load has set; SaveToFile takes its own and leaves that one alone.
 */
#include "model/TestParserObj.h"

#include "model/MarkProfileFile.h"
#include "model/TableNormalizer.h"
#include "model/TestDoc.h"
#include "model/TestFileEncoding.h"
#include "model/TestFileVocabulary.h"
#include "model/TestReader.h"
#include "model/TestWriter.h"
#include "model/XmlMarkup.h"

#include "platform/FileNames.h"
#include "platform/XmlDocument.h"

#include <libxml/parser.h>

#include <climits>
#include <istream>
#include <iterator>

namespace zelmora {

namespace {

// Parses test file text. Besides text that is not well-formed, whatever the library only
// complains about is refused too: an entity that nothing declares would otherwise reach the
// reader as a reference it cannot write back.
xml::DocPtr ParseStrictly(std::string_view bytes, const std::string& name)
{
    // The parser takes its length as an int, so a larger size would be changed by the cast below.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
        throw xml::XmlError("cannot parse XML '" + name + "': the file is too large");
    // The capture must exist before the parse to see its messages. A tree that was built but came
    // with a message is refused as well.
    xml::ErrorCapture errors;
    // No option asks for entities to be substituted or for an external DTD to be loaded, so a
    // DOCTYPE line does not make the parser open the file it names.
    xml::DocPtr doc(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), name.c_str(), nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc || !errors.Messages().empty())
        throw xml::XmlError("cannot parse XML '" + name + "': " + errors.First("not well-formed"));
    return doc;
}

// The writer's lines join with nothing between them: any white space put there would be read
// back into the texts on the next load.
std::string Joined(const std::vector<std::string>& lines)
{
    std::size_t size = 0;
    for (const std::string& line : lines)
        size += line.size();
    std::string text;
    text.reserve(size);
    for (const std::string& line : lines)
        text += line;
    return text;
}

// Tells AppendLaidOut where line breaks may go between children. Question elements are not on the
// list, because white space inside them is part of their text.
bool IsBlock(std::string_view name) { return test_file::IndexIn(test_file::kBlockElements, name).has_value(); }

}  // namespace

TTestParserObj::TTestParserObj() = default;
TTestParserObj::~TTestParserObj() = default;

std::string TTestParserObj::LoadFromFile(const std::filesystem::path& file, TTestDoc& document)
{
    // The path is passed on as the name that parse errors show.
    return LoadFromMemory(ReadFileBytes(file), document, file.string());
}

std::string TTestParserObj::LoadFromStream(std::istream& stream, TTestDoc& document)
{
    // Stream buffer iterators take raw characters, so white space and a byte-order mark survive;
    // ForReading may need the mark.
    const std::string bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    return LoadFromMemory(bytes, document);
}

std::string TTestParserObj::LoadFromMemory(std::string_view bytes, TTestDoc& document, const std::string& name)
{
    // Set before parsing, so `document` stays the current one even when the parse or the schema
    // check raises.
    document_ = &document;
    const xml::DocPtr doc = ParseChecked(bytes, name);
    // Null when the tree records no encoding. The empty name then makes ForReading look at the
    // first bytes.
    const char* declared = reinterpret_cast<const char*>(doc->encoding);
    const std::string encoding(file_encoding::ForReading(declared != nullptr ? declared : "", bytes));
    LoadFromTree(*doc, document);
    return encoding;
}

xml::DocPtr TTestParserObj::ParseChecked(std::string_view bytes, const std::string& name)
{
    xml::DocPtr doc = ParseStrictly(bytes, name);
    // Tables are normalised before the check, so the schema and later the reader both see the
    // normalised form.
    NormalizeTables(xmlDocGetRootElement(doc.get()));
    schema_.Validate(doc.get());
    return doc;
}

void TTestParserObj::LoadFromTree(const xmlDoc& tree, TTestDoc& document)
{
    // Needed here too, since a caller with a kept tree does not come through LoadFromMemory. The
    // tree remains the caller's.
    document_ = &document;
    ReadTest(xmlDocGetRootElement(&tree));
}

std::string TTestParserObj::SaveToFile(const TTestDoc& document, const std::filesystem::path& file,
                                       std::string_view encoding)
{
    std::vector<std::string> lines;
    // Ids are kept, as in a load of a whole file, so references by id can be resolved again.
    TTestWriter(document, true).WriteTest(lines);
    // Parsed before it is written: content that is not well-formed fails here, not at the next load.
    const xml::DocPtr doc = ParseStrictly(Joined(lines), file.string());

    // Settled before the declaration is built, so the name in the file and its bytes agree: a
    // request for "utf-16" declares and writes UTF-8.
    const std::string_view written = file_encoding::ForWriting(encoding);
    // The text stays UTF-8 in memory, whatever the declaration says, until Encode converts all of
    // it at once.
    std::string text = "<?xml version=\"1.0\" encoding=\"" + std::string(written) + "\"?>\n";
    text += "<!DOCTYPE test SYSTEM \"" + std::string(TTestSchema::kCurrent) + "\">\n";
    markup::AppendLaidOut(text, xmlDocGetRootElement(doc.get()), IsBlock);
    text += '\n';
    // Encode runs before ReplaceFileAtomically is entered, so a character that does not fit raises
    // while the old file is still untouched.
    ReplaceFileAtomically(file, file_encoding::Encode(text, written));
    return std::string(written);
}

TTestDoc& TTestParserObj::Current() const
{
    // The item readers and writers below get their document here, so a missing SetDocument ends in
    // an Error instead of a null dereference.
    if (document_ == nullptr)
        throw Error("cannot work on test items 'no document set'");
    return *document_;
}

// A reader is made for each call, so nothing but the document carries over from one item to the
// next.
void TTestParserObj::ReadTest(const xmlNode* root) { TTestReader(Current()).ReadTest(root); }

void TTestParserObj::ReadQuestion(TQuestion& question, const xmlNode* element, bool keepIds)
{
    TTestReader(Current()).ReadQuestion(question, element, keepIds);
}

void TTestParserObj::ReadSection(TSection& section, const xmlNode* element, bool keepIds)
{
    TTestReader(Current()).ReadSection(section, element, keepIds);
}

void TTestParserObj::ReadMessage(TTestMessage& message, const xmlNode* element, bool keepIds)
{
    TTestReader(Current()).ReadMessage(message, element, keepIds);
}

void TTestParserObj::WriteQuestion(const TQuestion& question, std::vector<std::string>& lines, bool keepIds) const
{
    TTestWriter(Current(), keepIds).WriteQuestion(question, lines);
}

void TTestParserObj::WriteSection(const TSection& section, std::vector<std::string>& lines, bool keepIds) const
{
    TTestWriter(Current(), keepIds).WriteSection(section, lines);
}

void TTestParserObj::WriteMessage(const TTestMessage& message, std::vector<std::string>& lines, bool keepIds) const
{
    TTestWriter(Current(), keepIds).WriteMessage(message, lines);
}

// The namespace has to be written out: inside the class the bare name finds this method, which
// would call itself.
void TTestParserObj::NormalizeTables(xmlNode* root) { zelmora::NormalizeTables(root); }

std::unique_ptr<TMarkProfile> TTestParserObj::LoadMarkProfile(const std::filesystem::path& file) const
{
    // Qualified for the same reason, as is the call in SaveMarkProfile.
    return zelmora::LoadMarkProfile(file);
}

void TTestParserObj::SaveMarkProfile(const TMarkProfile& profile, const std::filesystem::path& file) const
{
    zelmora::SaveMarkProfile(profile, file);
}

}  // namespace zelmora
