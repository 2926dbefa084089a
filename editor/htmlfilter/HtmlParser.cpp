#include "editor/htmlfilter/HtmlParser.h"

#include "editor/htmlfilter/HtmlInput.h"
#include "model/Tools.h"
#include "platform/XmlDocument.h"

#include <libxml/HTMLparser.h>
#include <libxml/parserInternals.h>

#include <array>
#include <climits>
#include <cstring>
#include <exception>
#include <memory>

namespace zelmora {

namespace {

// Elements whose content a reader never sees: the office HTML of a word processor keeps its
// settings in "xml" islands and its styles in "style".
constexpr std::array<std::string_view, 9> kHiddenElements = {"head",     "title",  "script", "style", "xml",
                                                             "template", "iframe", "object", "noscript"};

bool IsHidden(std::string_view name)
{
    for (const std::string_view hidden : kHiddenElements) {
        if (name == hidden)
            return true;
    }
    return false;
}

std::string AsciiLower(const char* text)
{
    std::string result = text != nullptr ? text : "";
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

void IgnoreError(void*, xmlError*) {}

struct ContextDeleter {
    void operator()(htmlParserCtxt* context) const { htmlFreeParserCtxt(context); }
};

// A body opened in front keeps the parser from wrapping text outside any element in an implied
// paragraph; a "<body>" of the source itself is then ignored as a repeat.
constexpr std::string_view kBodyPrefix = "<body>";

}  // namespace

// libxml2 calls C functions; an exception must not cross them, so the first one is kept and the
// parser stopped.
struct THtmlParser::Sax {
    THtmlParser* parser;
    htmlParserCtxt* context = nullptr;
    std::exception_ptr failure;

    template <class Call>
    static void Guard(void* data, Call call)
    {
        auto* self = static_cast<Sax*>(data);
        if (self->failure)
            return;
        try {
            call(*self->parser);
        } catch (...) {
            self->failure = std::current_exception();
            xmlStopParser(self->context);
        }
    }

    static void Start(void* data, const xmlChar* name, const xmlChar** attributes)
    {
        Guard(data, [&](THtmlParser& p) {
            p.StartElement(reinterpret_cast<const char*>(name), reinterpret_cast<const char**>(attributes));
        });
    }
    static void End(void* data, const xmlChar* name)
    {
        Guard(data, [&](THtmlParser& p) { p.EndElement(reinterpret_cast<const char*>(name)); });
    }
    static void Text(void* data, const xmlChar* text, int length)
    {
        Guard(data, [&](THtmlParser& p) {
            p.Characters(std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)));
        });
    }
    // Script and style content arrives here; it is never shown.
    static void RawText(void*, const xmlChar*, int) {}
};

THtmlParser::THtmlParser() : Synonyms{{"strong", "b"}, {"em", "i"}, {"div", "p"}, {"li", "p"}} {}

std::string THtmlParser::MapSynonym(const std::string& name) const
{
    for (const auto& [from, to] : Synonyms) {
        if (from == name)
            return to;
    }
    return name;
}

void THtmlParser::Parse(std::string_view html)
{
    text_.clear();
    hiddenDepth_ = 0;
    std::string input(kBodyPrefix);
    input += PrepareHtmlInput(html);
    if (input.size() > static_cast<std::size_t>(INT_MAX))
        input.resize(static_cast<std::size_t>(INT_MAX));

    // Broken markup is the normal case here and its errors help nobody; kept, a crafted megabyte of
    // "<" would collect a message per character.
    xml::ErrorCapture quiet;
    xmlSetStructuredErrorFunc(nullptr, &IgnoreError);
    std::unique_ptr<htmlParserCtxt, ContextDeleter> context(
        htmlCreateMemoryParserCtxt(input.data(), static_cast<int>(input.size())));
    if (!context)
        throw std::bad_alloc();
    // The input is UTF-8 already; a "meta charset" inside it must not switch the decoder.
    xmlSwitchToEncoding(context.get(), xmlFindCharEncodingHandler("UTF-8"));
    htmlCtxtUseOptions(context.get(), HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                          HTML_PARSE_IGNORE_ENC | HTML_PARSE_NODEFDTD);

    htmlSAXHandler handler;
    std::memset(&handler, 0, sizeof handler);
    handler.startElement = &Sax::Start;
    handler.endElement = &Sax::End;
    handler.characters = &Sax::Text;
    handler.ignorableWhitespace = &Sax::Text;
    handler.cdataBlock = &Sax::RawText;
    *context->sax = handler;
    Sax sax{this, context.get(), nullptr};
    context->userData = &sax;

    htmlParseDocument(context.get());
    if (sax.failure)
        std::rethrow_exception(sax.failure);
    FlushText();
}

void THtmlParser::StartElement(const char* rawName, const char** attributes)
{
    const std::string name = AsciiLower(rawName);
    if (hiddenDepth_ > 0 || IsHidden(name)) {
        ++hiddenDepth_;
        return;
    }
    FlushText();
    if (!OnOpenTag)
        return;
    TAttributeList list;
    for (int i = 0; attributes != nullptr && attributes[i] != nullptr; i += 2)
        list.emplace_back(AsciiLower(attributes[i]), attributes[i + 1] != nullptr ? attributes[i + 1] : "");
    OnOpenTag(*this, MapSynonym(name), list);
}

void THtmlParser::EndElement(const char* rawName)
{
    if (hiddenDepth_ > 0) {
        --hiddenDepth_;
        return;
    }
    FlushText();
    if (OnCloseTag)
        OnCloseTag(*this, MapSynonym(AsciiLower(rawName)));
}

void THtmlParser::Characters(std::string_view text)
{
    if (hiddenDepth_ == 0)
        text_.append(text);
}

void THtmlParser::FlushText()
{
    if (text_.empty())
        return;
    const std::string text = XmlEscape(CollapseSpaces(text_));
    text_.clear();
    if (OnText)
        OnText(*this, text);
}

}  // namespace zelmora
