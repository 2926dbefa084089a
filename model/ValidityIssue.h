#pragma once

#include "platform/Errors.h"

#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <string>

namespace zelmora {

struct ValidityIssue;

// A test file that its schema refuses; the message is the validation text the user sees.
class EInvalidDocument : public Error {
public:
    using Error::Error;
    // The message of the issue, with the issue kept for those who tell it in their own words.
    explicit EInvalidDocument(const ValidityIssue& issue);

    // Code 0 when the failure was not classified.
    int Code() const { return code_; }
    // The issue in Russian words, as one sentence without the final stop.
    const std::string& Words() const { return words_; }

private:
    int code_ = 0;
    std::string words_;
};

// The validation codes that the programs have always reported; codes outside the table keep the
// number they were found with.
enum class ValidityCode {
    NoDtd = 1,
    BadDtd = 2,
    NoDocument = 3,
    RootName = 4,
    UndeclaredElement = 5,
    NotEmpty = 6,
    ChildNotAllowed = 7,
    MissingChild = 8,
    UndeclaredChild = 9,
    NoAttributes = 10,
    FixedValue = 11,
    NotEnumerated = 12,
    MissingAttribute = 13,
    UnexpectedAttribute = 15,
};

// One validation failure: its code and the names of the node reported and of its parent.
struct ValidityIssue {
    int code = 0;
    std::string node;
    std::string parent;

    static ValidityIssue Of(ValidityCode code, std::string node = {}, std::string parent = {});
    // The user's text for the failure, e.g. "Element 'x' not defined in the DTD.".
    std::string Message() const;
    // The same in Russian, e.g. "элемент «x» не описан в схеме теста" (lower case, no stop).
    std::string Words() const;
};

// Turns the first validity error that libxml2 reported while checking a document against `dtd` into
// the code and names of the table: the library's own classification is coarser (one code for
// any content that does not fit), so the offending node is found here.
ValidityIssue ClassifyValidityError(const xmlError& error, xmlDtd* dtd);

}  // namespace zelmora
