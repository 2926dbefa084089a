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
    // from it) keeps its code; every other failure becomes code "100" with its message.
    void AddErrorPage(const std::exception& error, xmlNode* parent) const;

    const std::vector<std::pair<std::string, std::string>>& Errors() const { return errors_; }

private:
    std::vector<std::pair<std::string, std::string>> errors_;
};

}  // namespace zelmora
