#include "print/tests/PrintTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace zelmora::print::testing {

std::string Document(std::string_view body)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<xpd:body>" + std::string(body) + "</xpd:body>\n";
}

PrintContent Render(std::string_view body, const std::filesystem::path& baseFolder)
{
    XpdViewer viewer;
    viewer.BaseFolder = baseFolder;
    viewer.LoadDocument(Document(body));
    viewer.RenderDocument();
    return viewer.Content();
}

std::string RtfOf(std::string_view body, const std::filesystem::path& baseFolder)
{
    XpdViewer viewer;
    viewer.BaseFolder = baseFolder;
    viewer.LoadDocument(Document(body));
    viewer.RenderDocument();
    return viewer.RtfText();
}

std::string TextOf(std::string_view body)
{
    XpdViewer viewer;
    viewer.LoadDocument(Document(body));
    viewer.RenderDocument();
    return viewer.PlainText();
}

const std::vector<Item>& Items(const PrintContent& content)
{
    return content.body.items;
}

const Table& FirstTable(const PrintContent& content)
{
    for (const Item& item : content.body.items)
        if (item.kind == Item::Kind::Table)
            return *item.table;
    throw std::logic_error("the document has no table");
}

}  // namespace zelmora::print::testing
