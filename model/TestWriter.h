#pragma once

#include <string>
#include <vector>

namespace zelmora {

class TQuestion;
class TSection;
class TTestDoc;
class TTestMessage;

// Writes a document's items as the XML text of the test file, one line per start tag, content and
// end tag. With `keepIds` an item is named by its id wherever that id reads back as the same item
// (not empty, not beginning with a digit or reading as a number, a single name token, the first
// of its list to carry it); every other item, and every item without `keepIds`, is named by its
// 1-based position. Texts are escaped here; HTML content is written as it stands. The lines are
// meant to be joined with nothing between them: white space there would end up in the texts.
class TTestWriter {
public:
    TTestWriter(const TTestDoc& document, bool keepIds);

    void WriteTest(std::vector<std::string>& lines) const;
    void WriteQuestion(const TQuestion& question, std::vector<std::string>& lines) const;
    void WriteSection(const TSection& section, std::vector<std::string>& lines) const;
    void WriteMessage(const TTestMessage& message, std::vector<std::string>& lines) const;

    // True when `id` can stand for an item in a file: a single name token that does not begin
    // with a digit and does not read as a number.
    static bool IsWritableId(const std::string& id);

private:
    // How each item of a list is referred to, and whether its own id is written.
    struct Names {
        std::vector<std::string> references;
        std::vector<bool> idWritten;
    };
    template <class List>
    static Names NamesOf(const List& list, bool keepIds);
    template <class Item>
    static std::string IdAttribute(const Item& item, const Names& names);

    const TTestDoc& document_;
    Names questions_;
    Names sections_;
};

}  // namespace zelmora
