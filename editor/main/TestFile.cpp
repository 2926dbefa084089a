#include "editor/main/TestFile.h"

#include "editor/main/FileFailures.h"

#include "model/TestDoc.h"
#include "model/TestFileEncoding.h"
#include "model/TestParserObj.h"
#include "model/TestWriter.h"
#include "model/archive/ArchiveReader.h"
#include "model/archive/ArchiveWriter.h"
#include "model/archive/TestFilePath.h"
#include "model/archive/UnusedPictures.h"
#include "model/archive/WorkingFolder.h"

#include "platform/Errors.h"
#include "platform/FileNames.h"

#include <exception>
#include <vector>

namespace zelmora::editor {

namespace fs = std::filesystem;

namespace {

constexpr const char* kContentFile = "content.xml";
constexpr const char* kAssemblyFile = "assembly.tmp";

// The document as the writer lays it out, in UTF-8 whatever the file's encoding, so that picture
// names are found in it as the folder spells them.
std::string DocumentText(const TTestDoc& document)
{
    std::vector<std::string> lines;
    TTestWriter(document, true).WriteTest(lines);
    std::string text;
    for (const std::string& line : lines)
        text += line;
    return text;
}

// Moves every file of one folder into another on the same disk, copying where it cannot move.
void MoveEntries(const fs::path& from, const fs::path& to)
{
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        const fs::path target = to / entry.path().filename();
        std::error_code moved;
        fs::rename(entry.path(), target, moved);
        if (moved)
            fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing);
    }
}

[[noreturn]] void FailSave(const fs::path& target, const std::exception& cause)
{
    throw Error(SaveFailureText(target, cause));
}

}  // namespace

TTestFile::TTestFile(TTestDoc& document, TTestParserObj& parser, const WorkingFolder& folder, THooks hooks,
                     std::string defaultEncoding)
    : document_(document),
      parser_(parser),
      folder_(folder),
      hooks_(std::move(hooks)),
      defaultEncoding_(std::move(defaultEncoding)),
      fileEncoding_(defaultEncoding_)
{
}

void TTestFile::ResetState()
{
    document_.Clear();
    fileName_ = kUntitled;
    fileEncoding_ = defaultEncoding_;
    changed_ = false;
    neverSaved_ = true;
}

void TTestFile::New()
{
    ResetState();
    // Pictures of the last test would otherwise ride along into the new one's archive.
    folder_.Clear();
}

bool TTestFile::SaveTest(const fs::path& target)
{
    if (hooks_.saveEditors)
        hooks_.saveEditors();

    const fs::path content = folder_.Path() / kContentFile;
    for (;;) {
        try {
            parser_.SaveToFile(document_, content, fileEncoding_);
            break;
        } catch (const EBadEncoding&) {
            // Only a character the encoding cannot hold is worth the question; a full disk or a
            // locked folder would fail in UTF-8 just the same.
            if (!hooks_.ask || hooks_.ask(kEncodingQuestion) != TAnswer::Ok)
                return false;
            fileEncoding_ = file_encoding::kUtf8;
        } catch (const std::exception& error) {
            FailSave(target, error);
        }
    }

    // What cannot be opened again is never saved: the written file must pass the checks of an open.
    try {
        parser_.ParseChecked(ReadFileBytes(content), kContentFile);
    } catch (const std::exception& error) {
        throw Error(UnreadableSaveText(target, error));
    }

    try {
        DeleteUnusedPictures(folder_.Path(), DocumentText(document_));
        const fs::path assembly = folder_.Path() / kAssemblyFile;
        PackFolder(folder_.Path(), assembly);
        ReplaceFileAtomically(target, ReadFileBytes(assembly));
    } catch (const std::exception& error) {
        FailSave(target, error);
    }

    fileName_ = target.string();
    changed_ = false;
    neverSaved_ = false;
    return true;
}

bool TTestFile::OpenTest(const fs::path& path)
{
    CheckTestFileToOpen(path);
    // The whole file is unpacked and read into a trial document before the author is asked anything:
    // a file that cannot be opened leaves the test on screen untouched, unsaved changes and all.
    const WorkingFolder staging;
    std::string content;
    // The parser's items stay those of the document on screen, not the trial's.
    TTestDoc* const current = parser_.Document();
    try {
        UnpackArchive(path, staging.Path());
        content = ReadFileBytes(staging.Path() / kContentFile);
        TTestDoc trial;
        parser_.LoadFromMemory(content, trial, kContentFile);
        parser_.SetDocument(current);
    } catch (const std::exception& error) {
        parser_.SetDocument(current);
        throw Error(OpenFailureText(path, error));
    }
    if (hooks_.askSaveChanges && !hooks_.askSaveChanges())
        return false;

    std::string encoding;
    try {
        document_.Clear();
        folder_.Clear();
        MoveEntries(staging.Path(), folder_.Path());
        encoding = parser_.LoadFromMemory(content, document_, kContentFile);
    } catch (...) {
        // The old test is gone by now; what little came over must not be saved over the file.
        ResetState();
        try {
            folder_.Clear();
        } catch (const std::exception&) {
        }
        try {
            throw;
        } catch (const std::exception& error) {
            throw Error(OpenFailureText(path, error));
        }
    }
    fileName_ = path.string();
    fileEncoding_ = std::move(encoding);
    changed_ = false;
    neverSaved_ = false;
    return true;
}

}  // namespace zelmora::editor
