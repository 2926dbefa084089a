/*
 * Turns the body of a form post into text lines, and the lines into answers and a page command.
 * DecodePostFields() first decodes the pieces between ampersands into raw bytes, then repairs the
 * whole as UTF-8 and only then cuts it into lines. ReadPost() splits each line at its first equals
 * sign and goes by the prefix of the upper-cased name.
 */
#include "editor/preview/PostFields.h"

#include "platform/Utf8Text.h"

#include <algorithm>

namespace zelmora::editor {

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

// Digits past the end of the piece count as 0, like any character that is no digit.
int EscapedByte(std::string_view piece, std::size_t at)
{
    // `at` is the position of the percent sign. "%4" at the end of a piece gives 4 * 16 + 0 = 64,
    // the character "@".
    const int high = at + 1 < piece.size() ? HexDigit(piece[at + 1]) : 0;
    const int low = at + 2 < piece.size() ? HexDigit(piece[at + 2]) : 0;
    return high * 16 + low;
}

void AppendDecoded(std::string& out, std::string_view piece)
{
    for (std::size_t i = 0; i < piece.size(); ++i) {
        if (piece[i] == '%') {
            out += static_cast<char>(EscapedByte(piece, i));
            // Passes the two digits; the loop's own step passes the percent sign. After an escape
            // cut short `i` lies beyond the size, which ends the loop.
            i += 2;
        } else {
            out += piece[i] == '+' ? ' ' : piece[i];
        }
    }
}

}  // namespace

std::vector<std::string> DecodePostFields(std::string_view body)
{
    if (body.ends_with("\r\n"))
        body.remove_suffix(2);
    else if (body.ends_with('\n') || body.ends_with('\r'))
        body.remove_suffix(1);
    std::string bytes;
    for (std::size_t start = 0; start < body.size();) {
        // Without a further ampersand find() gives npos, which min() turns into the end of the
        // body.
        const std::size_t end = std::min(body.find('&', start), body.size());
        // Split before decoding, so "%26" inside a value becomes an ampersand without cutting the
        // field.
        AppendDecoded(bytes, body.substr(start, end - start));
        bytes += '\n';
        start = end + 1;
    }
    // Every byte that starts no valid sequence becomes U+FFFD, so a line is always valid UTF-8.
    std::string text;
    for (std::size_t pos = 0; pos < bytes.size();)
        AppendUtf8(text, NextCodePoint(bytes, pos));
    std::vector<std::string> lines;
    for (std::string& line : SplitText(text, '\n')) {
        if (line.ends_with('\r'))
            line.pop_back();
        if (!line.empty())
            lines.push_back(std::move(line));
    }
    return lines;
}

TPost ReadPost(const std::vector<std::string>& lines)
{
    TPost post;
    for (const std::string& line : lines) {
        const std::size_t equals = line.find('=');
        // Without an equals sign the count is npos and the whole line is the name. The value keeps
        // its case.
        const std::string name = UpperText(std::string_view(line).substr(0, equals));
        const std::string value = equals == std::string::npos ? std::string() : line.substr(equals + 1);
        if (name.starts_with("ANSW/")) {
            // "answ/q1/a2=x" gives question "Q1", answer "A2", value "x"; "answ/q1=a2" gives
            // question "Q1", answer "a2", value "1".
            const std::string rest = name.substr(5);
            const std::size_t slash = rest.find('/');
            if (slash != std::string::npos)
                post.Answers.push_back({rest.substr(0, slash), rest.substr(slash + 1), value});
            else
                post.Answers.push_back({rest, value, "1"});
        } else if (name.starts_with("CMD/")) {
            const std::string command = name.substr(4);
            if (command == "NEXT")
                post.Command = TPageCommand::Next;
            else if (command == "SKIP")
                post.Command = TPageCommand::Skip;
        }
    }
    return post;
}

}  // namespace zelmora::editor
