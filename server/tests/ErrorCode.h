#pragma once

#include "server/tests/CommandServer.h"

#include <string>
#include <string_view>

namespace zelmora::testing {

// The code that an error page shows, or empty for any other page.
inline std::string ErrorCode(const TestResponse& response)
{
    constexpr std::string_view kLabel = "Код ошибки: ";
    const std::size_t at = response.body.find(kLabel);
    if (PageKind(response) != "error-page" || at == std::string::npos)
        return {};
    return response.body.substr(at + kLabel.size(), 3);
}

}  // namespace zelmora::testing
