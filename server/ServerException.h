#pragma once

#include "platform/Errors.h"

#include <string>

namespace zelmora {

// A failure of a request that carries the server's error code ("101", "404" ...). Its message is
// the text; an empty text means the error table's text for the code.
class EServerException : public Error {
public:
    explicit EServerException(std::string code, std::string text = {});

    const std::string& Code() const { return code_; }
    const std::string& Text() const { return text_; }

private:
    std::string code_;
    std::string text_;
};

}  // namespace zelmora
