/*
 * Turns CR, LF and CRLF line ends alike into CRLF, for text that may come in several Append calls,
 * until Finish closes the last line.
 */
#include "server/CrLfText.h"

namespace zelmora {

std::string WithCrLfLineEnds(std::string_view text)
{
    std::string result;
    result.reserve(text.size() + text.size() / 32 + 2);
    CrLfLineWriter writer(result);
    writer.Append(text);
    writer.Finish();
    return result;
}

void CrLfLineWriter::Append(std::string_view text)
{
    const char* next = text.data();
    const char* const end = next + text.size();
    // The CR that ended the previous piece was already written as CRLF, so its LF is dropped here:
    // "a\r" then "\nb" gives one line end, not two.
    if (afterCr_ && next != end && *next == '\n') {
        ++next;
        afterCr_ = false;
    }
    while (next != end) {
        const char* stop = next;
        while (stop != end && *stop != '\r' && *stop != '\n')
            ++stop;
        out_.append(next, stop);
        if (stop == end) {
            lineOpen_ = true;
            afterCr_ = false;
            return;
        }
        out_ += "\r\n";
        lineOpen_ = false;
        afterCr_ = *stop == '\r';
        next = stop + 1;
        if (afterCr_ && next != end && *next == '\n') {
            ++next;
            afterCr_ = false;
        }
    }
}

void CrLfLineWriter::Finish()
{
    // Empty text, or text that already ends its last line, gains nothing.
    if (lineOpen_)
        out_ += "\r\n";
    lineOpen_ = false;
    afterCr_ = false;
}

}  // namespace zelmora
