#pragma once

#include "database/DataRecords.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelmora {

class TDataManager;

// A posted form: (name, value) pairs as the browser sent them, values decoded from UTF-8.
using TPostedFields = std::vector<std::pair<std::string, std::string>>;

// One value of the register form remembered for showing the form again: field name (the
// confirmation of a field is its name + "2") and the value posted for it.
struct TRegInput {
    std::string Name;
    std::string Value;
};

// Self-registration of an examinee through the register form.
class TSelfRegistration {
public:
    explicit TSelfRegistration(TDataManager& data);

    // Checks every shown field of the posted form and inserts the user, returning his USER_ID.
    // The login is checked and stored trimmed, and refused when it could pass for another one
    // (LoginSpellingFault); a required field that is blank after trimming fails. The posted values are appended to `inputs` as they are read, whether or not the form
    // passes. A field that fails raises EServerException "103" with the message of the last
    // field that failed. The caller has made sure that registration is allowed.
    int Register(const TPostedFields& posted, std::vector<TRegInput>& inputs);

private:
    // The message for a field that fails its checks, or empty when it passes.
    std::string Check(const TFieldRec& field, const std::string& value, const TPostedFields& posted,
                      std::vector<TRegInput>& inputs);
    bool IsAcceptable(const TFieldRec& field, const std::string& value);

    TDataManager& data_;
};

// The value of the first posted field of that name, letter case ignored; empty when absent.
std::string PostedValue(const TPostedFields& posted, std::string_view name);

}  // namespace zelmora
