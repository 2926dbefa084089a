#pragma once

#include <string>
#include <vector>

namespace zelmora::editor {

// What the main window hands the test options dialog and takes back after OK.
struct TTestProperties {
    std::string Name;
    std::string Author;
    std::vector<std::string> Abstract;  // a line per entry
    std::string Encoding = "UTF-8";     // the name written into the file

    bool operator==(const TTestProperties&) const = default;
};

// The test options dialog's decisions: the four fields, the encoding choice and whether any changed.
class TTestOptions {
public:
    // Fills the fields from the test and clears Modified; the encoding choice stays when the
    // test's encoding matches none of the entries.
    void Load(const TTestProperties& properties);
    TTestProperties Result() const;

    void SetName(const std::string& name);
    void SetAuthor(const std::string& author);
    void SetAbstract(const std::vector<std::string>& lines);
    // Position in the list of encoding display names; -1 for none.
    void SetEncodingIndex(int index);

    // Chooses the entry whose file name equals `xmlName` exactly; an unknown name keeps the choice,
    // or takes the first entry when there was none, so the dialog always has an encoding to return.
    void SetEncoding(const std::string& xmlName);
    std::string GetEncoding() const;

    const std::string& Name() const { return name_; }
    const std::string& Author() const { return author_; }
    const std::vector<std::string>& Abstract() const { return abstract_; }
    int EncodingIndex() const { return encodingIndex_; }

    bool Modified = false;

    static std::vector<std::string> EncodingDisplayNames();
    // The abstract as a multi-line text shows it and back; a trailing line break adds no line.
    static std::string JoinLines(const std::vector<std::string>& lines);
    static std::vector<std::string> SplitLines(const std::string& text);

private:
    std::string name_;
    std::string author_;
    std::vector<std::string> abstract_;
    int encodingIndex_ = -1;
};

}  // namespace zelmora::editor
