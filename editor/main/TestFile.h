#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace zelmora {
class TTestDoc;
class TTestParserObj;
class WorkingFolder;
}  // namespace zelmora

namespace zelmora::editor {

// The editor's one open test as a file: its name, the encoding of its next save, whether it differs
// from the file, and the saving and opening that go through the working folder.
class TTestFile {
public:
    // The name of a test that was never saved; only ever shown, never written to.
    static constexpr std::string_view kUntitled = "Безымянный";
    static constexpr std::string_view kEncodingQuestion =
        "Документ содержит символы, которые невозможно сохранить в выбранной кодировке.\r\n"
        "Файл будет сохранен в кодировке UTF-8.";

    enum class TAnswer { Ok, Cancel };

    // What the main window answers for this object; a missing hook counts as nothing to do (editors),
    // Cancel (encoding) or "go on" (save changes).
    struct THooks {
        // Puts what the open item editors show into the document.
        std::function<void()> saveEditors;
        // Asks the question given; OK or Cancel.
        std::function<TAnswer(std::string_view text)> ask;
        // Offers to save the current test before another replaces it; false keeps it.
        std::function<bool()> askSaveChanges;
    };

    // The document, the parser and the folder stay with the caller and must outlive this object.
    TTestFile(TTestDoc& document, TTestParserObj& parser, const WorkingFolder& folder, THooks hooks,
              std::string defaultEncoding = "UTF-8");

    const std::string& FileName() const { return fileName_; }
    const std::string& FileEncoding() const { return fileEncoding_; }
    void SetFileEncoding(std::string encoding) { fileEncoding_ = std::move(encoding); }
    bool Changed() const { return changed_; }
    void SetChanged(bool changed) { changed_ = changed; }
    // "Save" has to ask for a name: the test has no file of its own yet, whatever lies at kUntitled.
    bool NeedsFileName() const { return neverSaved_; }

    // An empty test that was never saved, in the default encoding, with an empty working folder.
    void New();

    // Writes the test to `target`. False when the author refuses the UTF-8 retry: nothing is written
    // then and the state stays. Any other failure, and a test the open's checks would refuse (its
    // schema missing, say), raises Error with the author's message and leaves the state and `target`
    // as they were.
    bool SaveTest(const std::filesystem::path& target);

    // Replaces the test by the one in `path`. False when the author keeps the current test. The file
    // is unpacked and read whole before the author is asked to save: one that cannot be opened raises
    // Error with the author's message and leaves the test, its pictures and its state as they were.
    bool OpenTest(const std::filesystem::path& path);

private:
    void ResetState();

    TTestDoc& document_;
    TTestParserObj& parser_;
    const WorkingFolder& folder_;
    THooks hooks_;
    std::string defaultEncoding_;

    std::string fileName_{kUntitled};
    std::string fileEncoding_;
    bool changed_ = false;
    bool neverSaved_ = true;
};

}  // namespace zelmora::editor
