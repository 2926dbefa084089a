#include "server/SelfRegistration.h"

#include "database/LoginSpelling.h"
#include "platform/Database.h"
#include "platform/PasswordHash.h"
#include "platform/Utf8Text.h"
#include "server/DataManager.h"
#include "server/ServerException.h"

#include <algorithm>

namespace zelmora {

namespace {

constexpr std::string_view kRegistrationFailed = "103";
constexpr std::string_view kLoginField = "SYSLOGIN";

}  // namespace

std::string PostedValue(const TPostedFields& posted, std::string_view name)
{
    for (const auto& [fieldName, value] : posted) {
        if (SameTextNoCase(fieldName, name))
            return value;
    }
    return {};
}

TSelfRegistration::TSelfRegistration(TDataManager& data) : data_(data) {}

int TSelfRegistration::Register(const TPostedFields& posted, std::vector<TRegInput>& inputs)
{
    data_.CheckFile();
    // One transaction, so that nobody takes a unique value between its check and the insert.
    db::Transaction transaction(data_.Connection());
    TRegElementList elements;
    std::string message;
    for (const TFieldRec& field : data_.GetRegFields()) {
        if (!field.FLREGSHOW)
            continue;
        const std::string typed = PostedValue(posted, field.FLNAME);
        inputs.push_back({field.FLNAME, typed});
        // Blanks around a login are never part of it: it is stored and looked up trimmed.
        const std::string value = SameTextNoCase(field.FLNAME, kLoginField) ? Trim(typed) : typed;
        std::string failure = Check(field, value, posted, inputs);
        if (!failure.empty())
            message = std::move(failure);
        else if (!value.empty())
            elements.push_back({field, value});
    }
    if (!message.empty())
        throw EServerException(std::string(kRegistrationFailed), message);
    const int userId = data_.InsertUser(elements);
    transaction.Commit();
    return userId;
}

std::string TSelfRegistration::Check(const TFieldRec& field, const std::string& value, const TPostedFields& posted,
                                     std::vector<TRegInput>& inputs)
{
    // A select field always posts one of its choices, so an empty one was never picked. Blanks
    // alone fill no field, a password included.
    const std::string trimmed = Trim(value);
    if (field.FLREQUIRED && (trimmed.empty() || SameTextNoCase(trimmed, field.FLEMPTYVALUE)))
        return "Не заполнено обязательное поле " + field.FLCAPTION;
    if (!value.empty() && !IsAcceptable(field, value))
        return "Неверно заполнено поле " + field.FLCAPTION;
    if (SameTextNoCase(field.FLNAME, kLoginField)) {
        if (std::string fault = LoginSpellingFault(value); !fault.empty())
            return fault;
    }
    if (field.FLUNIQUE && data_.ValueExists(trimmed, field.FLNAME))
        return "Пользователь с " + field.FLCAPTION + " = " + value + " уже существует";
    if (field.FLDUBL) {
        const std::string confirmation = PostedValue(posted, field.FLNAME + "2");
        inputs.push_back({field.FLNAME + "2", confirmation});
        if (confirmation != value)
            return "Неверно заполнено поле " + field.FLCAPTION;
    }
    return {};
}

// Text that fits its column, a password that can be hashed, and for a select field one of the
// choices the register page offers.
bool TSelfRegistration::IsAcceptable(const TFieldRec& field, const std::string& value)
{
    if (!IsValidUtf8(value))
        return false;
    switch (field.FLTYPE) {
    case kFieldText:
        return field.FLLENGTH <= 0 || CodePointCount(value) <= static_cast<std::size_t>(field.FLLENGTH);
    case kFieldPassword:
        return (field.FLLENGTH <= 0 || CodePointCount(value) <= static_cast<std::size_t>(field.FLLENGTH)) &&
               IsHashablePassword(value);
    case kFieldSelect: {
        const std::vector<std::string> choices = data_.GetSelectValues(field);
        return std::find(choices.begin(), choices.end(), value) != choices.end();
    }
    default:
        return true;
    }
}

}  // namespace zelmora
