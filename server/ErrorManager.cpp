/*
 * Keeps the table of numbered texts and turns an exception into an `error-page` element.
 * IsForExaminee decides whether the exception's own code and text are used, with ErrorText filling
 * in a missing text, or the general pair.
 */
#include "server/ErrorManager.h"

#include "platform/XmlDocument.h"
#include "server/ServerException.h"

#include <typeinfo>

namespace zelmora {

namespace {

constexpr std::string_view kOtherFailureCode = "100";
constexpr std::string_view kRequestFailed =
    "Не удалось выполнить запрос. Попробуйте ещё раз; если ошибка повторится, обратитесь к администратору.";

}  // namespace

TErrorManager::TErrorManager()
    : errors_{
          {"101", "Неверное имя пользователя или пароль"},
          {"102", "Браузер не поддерживает сессии"},
          {"103", "Не удалось зарегистрировать пользователя"},
          {"404", "Документ не найден"},
          {"104", "Исчерпано колчичество попыток выполнения теста"},
          {"105", "Вы не закончили выполнение теста. Если выйти сейчас, то в следующий раз придется выполнять "
                  "этот тест с самого начала."},
          // A command without its session's token, or sent by another site's page.
          {"403", "Запрос отклонён: он пришёл не со страницы этого сервера или со страницы, которая устарела. "
                  "Откройте страницу заново."},
      }
{
}

std::string TErrorManager::ErrorText(std::string_view code) const
{
    // Codes are compared as whole strings, and the first match wins.
    for (const auto& [knownCode, text] : errors_) {
        if (knownCode == code)
            return text;
    }
    return {};
}

// typeid on a reference gives the dynamic type, so a derived class compares unequal, which a
// dynamic_cast would not ensure.
bool TErrorManager::IsForExaminee(const std::exception& error) { return typeid(error) == typeid(EServerException); }

void TErrorManager::AddErrorPage(const std::exception& error, xmlNode* parent) const
{
    std::string code(kOtherFailureCode);
    std::string text(kRequestFailed);
    if (IsForExaminee(error)) {
        // The static_cast is valid only because the exact type has just been checked.
        const auto& serverError = static_cast<const EServerException&>(error);
        code = serverError.Code();
        // Code "101" with an empty text shows the table's text; an unlisted code with an empty
        // text gives an element without text.
        text = serverError.Text().empty() ? ErrorText(code) : serverError.Text();
    }
    xmlNode* page = xml::AddElement(parent, "error-page", text);
    xml::SetAttribute(page, "error-code", code);
}

}  // namespace zelmora
