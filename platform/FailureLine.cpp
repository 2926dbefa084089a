/*
 * Composes the log text for a failure, naming a cause only when an ECausedError carries a known
 * one and flattening the line breaks in the failure's own text.
 */
#include "platform/FailureLine.h"

#include "platform/FileCause.h"

namespace zelmora {

std::string FailureLine(const std::string& what, const std::exception& failure, const std::string& advice)
{
    std::string line = what;
    if (const auto* caused = dynamic_cast<const ECausedError*>(&failure);
        caused != nullptr && caused->Cause() != TFailureCause::Other)
        line += ": " + CauseText(caused->Cause());
    line += ".";
    if (!advice.empty())
        line += " " + advice;
    return line + "\n" + OneLogLine(failure.what());
}

std::string OneLogLine(std::string text)
{
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at)) {
        // A CRLF pair becomes one space, not two: "a\r\nb" turns into "a b".
        const bool crlf = at > 0 && text[at - 1] == '\r';
        text.replace(crlf ? at - 1 : at, crlf ? 2 : 1, " ");
    }
    return text;
}

}  // namespace zelmora
