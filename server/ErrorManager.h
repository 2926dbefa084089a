#pragma once

#include <libxml/tree.h>

#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelmora {

// The server's numbered error texts and the error page that every failed request turns into.
class TErrorManager {
public:
    TErrorManager();

    // The table's text for a code; empty for a code that is not in the table.
    std::string ErrorText(std::string_view code) const;

    // Appends one `error-page` to `parent`. Only an EServerException itself (not a class derived
    // from it) keeps its code and text; every other failure becomes code "100" with a text of the
    // page's own, for its message names database errors and file paths that are for the log.
    void AddErrorPage(const std::exception& error, xmlNode* parent) const;

    // Whether the failure's message was written for the examinee (an EServerException itself).
    static bool IsForExaminee(const std::exception& error);

    const std::vector<std::pair<std::string, std::string>>& Errors() const { return errors_; }

private:
    std::vector<std::pair<std::string, std::string>> errors_;
};

}  // namespace zelmora
