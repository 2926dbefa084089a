/*
 * Checks which error-page element TErrorManager makes of an exception, and what its table of codes
 * and texts holds. ErrorPage has the manager add the page under the root of a new document and
 * returns that element as XML, so each case compares the whole string. An EServerException keeps
 * its code and shows its own text, or the table's text when it has none. Any other exception, one
 * of a derived class included, comes out as code 100 with a general text that gives away nothing
 * of its message.
 */
#include "server/ErrorManager.h"
#include "server/ServerException.h"
#include "server/tests/ServerFixture.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

// Raised by a handler that refines the server's exception: it is not the server's exception.
class EDerivedServerException : public EServerException {
public:
    using EServerException::EServerException;
};

// Expected with code 100. The table has no entry for that code, so this wording is checked only
// through the pages built below.
constexpr const char* kRequestFailed =
    "Не удалось выполнить запрос. Попробуйте ещё раз; если ошибка повторится, обратитесь к администратору.";

std::string ErrorPage(const std::exception& error)
{
    const xml::DocPtr doc = xml::NewDocument("tc-out");
    TErrorManager().AddErrorPage(error, xmlDocGetRootElement(doc.get()));
    // The node belongs to doc, so it is turned into a string before doc is released on return.
    return testing::NodeXml(xml::FirstChildElement(xmlDocGetRootElement(doc.get()), "error-page"));
}

TEST(ErrorManager, EachFailureBecomesAnErrorPage)
{
    struct Case {
        const char* name;
        std::function<std::string()> page;
        std::string expected;
    };
    // The derived case passes code 101 and text "x", yet expects code 100 and neither of the two:
    // the exact class decides, not what a catch by base would match.
    const Case cases[] = {
        {"code from the table", [] { return ErrorPage(EServerException("105")); },
         "<error-page error-code=\"105\">Вы не закончили выполнение теста. Если выйти сейчас, то в следующий раз "
         "придется выполнять этот тест с самого начала.</error-page>"},
        {"own text wins", [] { return ErrorPage(EServerException("103", "Неверно заполнено поле Пароль")); },
         "<error-page error-code=\"103\">Неверно заполнено поле Пароль</error-page>"},
        {"unknown code, no text", [] { return ErrorPage(EServerException("999")); },
         "<error-page error-code=\"999\"/>"},
        {"derived class counts as any failure", [] { return ErrorPage(EDerivedServerException("101", "x")); },
         std::string("<error-page error-code=\"100\">") + kRequestFailed + "</error-page>"},
        {"other failure keeps its message to itself",
         [] { return ErrorPage(Error("cannot open database '/srv/data/tsdat.db'")); },
         std::string("<error-page error-code=\"100\">") + kRequestFailed + "</error-page>"},
        {"empty message", [] { return ErrorPage(Error("")); },
         std::string("<error-page error-code=\"100\">") + kRequestFailed + "</error-page>"},
        {"markup in the text is text", [] { return ErrorPage(EServerException("103", "<b>&")); },
         "<error-page error-code=\"103\">&lt;b&gt;&amp;</error-page>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.page(), c.expected);
    }
}

TEST(ErrorManager, TableHoldsTheSixCodesInOrderThenTheRefusal)
{
    const TErrorManager errors;
    std::vector<std::string> codes;
    for (const auto& [code, text] : errors.Errors())
        codes.push_back(code);
    // Table order, not numeric order: 404 stands between 103 and 104.
    EXPECT_EQ(codes, (std::vector<std::string>{"101", "102", "103", "404", "104", "105", "403"}));
    EXPECT_EQ(errors.ErrorText("104"), "Исчерпано колчичество попыток выполнения теста");
    EXPECT_EQ(errors.ErrorText("404"), "Документ не найден");
    EXPECT_EQ(errors.ErrorText("100"), "");
    EXPECT_STREQ(EServerException("103", "message").what(), "message");
}

}  // namespace
}  // namespace zelmora
