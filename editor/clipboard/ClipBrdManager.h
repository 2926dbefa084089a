#pragma once

#include "editor/clipboard/ClipboardPort.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora {
class TTestDoc;
class TTestParserObj;
}  // namespace zelmora

namespace zelmora::editor {

// The clipboard's formats, one per kind of content (kinds 1 to 4).
inline constexpr std::string_view kQuestionsFormat = "application/x-cf-zmcbqdat";
inline constexpr std::string_view kSectionsFormat = "application/x-cf-zmcbsdat";
inline constexpr std::string_view kSectionsWithQuestionsFormat = "application/x-cf-zmcdsqdat";
inline constexpr std::string_view kMessagesFormat = "application/x-cf-zmcbmdat";

// Item types of CopyItems and PasteItems.
inline constexpr int kClipQuestions = 1;
inline constexpr int kClipSections = 2;
inline constexpr int kClipSectionsWithQuestions = 3;
inline constexpr int kClipMessages = 4;

// What one paste did.
struct TPasteResult {
    int Containers = 0;        // items of the pasted type on the clipboard, also those passed over
    int Inserted = 0;          // items inserted at the index given
    int QuestionsAppended = 0; // questions appended for the sections' pools
};

// Copies questions, sections and result messages of the test to the clipboard as one XML document
// with the pictures they show, and pastes them into a test, in this editor or another one.
class TClipBrdManager {
public:
    // The port, the parser and the folder stay with the caller and must outlive this object.
    TClipBrdManager(IClipboardPort& port, TTestParserObj& parser, std::filesystem::path workFolder);

    // Copies the items at `rows` (indexes of the list of `itemType`: 1 questions, 2 sections,
    // 4 messages) and their pictures; `projectId` names the copying test.
    void CopyItems(TTestDoc& document, std::vector<int> rows, int itemType, const std::string& projectId);

    // Inserts the clipboard's items of `itemType` (3: sections with their questions) at `index` of
    // their list, -1 appending. Either every item goes in or, when one cannot be read, none does and
    // the error is raised. Data that is not a whole block pastes nothing.
    TPasteResult PasteItems(TTestDoc& document, int index, int itemType, const std::string& projectId);

    // 4 messages, 3 sections with questions, 2 sections, 1 questions, 0 nothing to paste.
    int AvailableKind() const;

private:
    IClipboardPort& port_;
    TTestParserObj& parser_;
    std::filesystem::path folder_;
};

}  // namespace zelmora::editor
