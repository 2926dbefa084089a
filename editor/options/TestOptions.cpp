/*
 * Holds the test's name, author, abstract and encoding while they are edited, and records in
 * Modified whether a setter changed a value. Load starts a session and Result gives the fields
 * back. The encoding is kept as a position and turned into its file name on the way out.
 */
#include "editor/options/TestOptions.h"

#include "model/Vocabulary.h"

namespace zelmora::editor {

namespace {

// EncodingNames is read in two halves: entries 0 to 3 are display names, and entry i + 4 is the
// file name for display name i.
constexpr int EncodingCount = 4;

}  // namespace

void TTestOptions::Load(const TTestProperties& properties)
{
    name_ = properties.Name;
    author_ = properties.Author;
    abstract_ = properties.Abstract;
    // SetEncoding leaves Modified alone, so falling back from an unknown name is not an edit.
    SetEncoding(properties.Encoding);
    Modified = false;
}

TTestProperties TTestOptions::Result() const
{
    return {name_, author_, abstract_, GetEncoding()};
}

void TTestOptions::SetName(const std::string& name)
{
    if (name != name_) {
        name_ = name;
        Modified = true;
    }
}

void TTestOptions::SetAuthor(const std::string& author)
{
    if (author != author_) {
        author_ = author;
        Modified = true;
    }
}

void TTestOptions::SetAbstract(const std::vector<std::string>& lines)
{
    if (lines != abstract_) {
        abstract_ = lines;
        Modified = true;
    }
}

void TTestOptions::SetEncodingIndex(int index)
{
    // An index outside 0 to 3 means no choice.
    if (index < -1 || index >= EncodingCount)
        index = -1;
    if (index != encodingIndex_) {
        encodingIndex_ = index;
        Modified = true;
    }
}

void TTestOptions::SetEncoding(const std::string& xmlName)
{
    for (int i = 0; i < EncodingCount; ++i) {
        if (EncodingNames[i + EncodingCount] == xmlName) {
            encodingIndex_ = i;
            return;
        }
    }
    if (encodingIndex_ < 0)
        encodingIndex_ = 0;
}

std::string TTestOptions::GetEncoding() const
{
    // With no choice the first file name is returned, while encodingIndex_ stays -1.
    return std::string(EncodingNames[(encodingIndex_ < 0 ? 0 : encodingIndex_) + EncodingCount]);
}

std::vector<std::string> TTestOptions::EncodingDisplayNames()
{
    return {EncodingNames.begin(), EncodingNames.begin() + EncodingCount};
}

std::string TTestOptions::JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += lines[i];
    }
    return text;
}

std::vector<std::string> TTestOptions::SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    // A line is stored when its break arrives, so only an unfinished last line is left here:
    // "a\n\nb" gives "a", "", "b", and "a\n" just "a".
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

}  // namespace zelmora::editor
