#pragma once

#include <string>
#include <string_view>

namespace zelmora {

// The text as lines ended by carriage return and line feed, the way the server writes every page
// body and report file: a line break of any kind (CR LF, LF, CR) becomes CR LF, and a last line
// without one gets one.
std::string WithCrLfLineEnds(std::string_view text);

// The same rewriting for text that arrives in pieces (a CR LF may be split between two), appended
// to a string as it comes. Finish ends the last line.
class CrLfLineWriter {
public:
    explicit CrLfLineWriter(std::string& out) : out_(out) {}

    void Append(std::string_view text);
    void Finish();

private:
    std::string& out_;
    // The last piece ended in CR, already written as CR LF: an LF that follows belongs to it.
    bool afterCr_ = false;
    bool lineOpen_ = false;
};

}  // namespace zelmora
