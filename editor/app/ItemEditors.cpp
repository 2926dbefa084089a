/*
 * Builds one factory each for questions, sections and messages from the main window's document,
 * name and folder, and joins them in a single function that picks by item kind.
 */
#include "editor/app/ItemEditors.h"

#include "editor/answers/AnswEditDlg.h"
#include "editor/messages/MsgEditFrm.h"
#include "editor/questions/QuestEditFrm.h"
#include "editor/sections/SectEditFrm.h"

namespace zelmora::editor {

TMainFrm::TEditorFactory MakeItemEditorFactory(TMainFrm& mainFrm, TEditorSettings& settings)
{
    const std::filesystem::path folder = mainFrm.PictureFolder();
    TTestDoc& document = mainFrm.Document();
    const std::string& name = mainFrm.InternalName();
    auto questions = MakeQuestionEditorFactory(document, settings, name, MakeAnswerEditing(settings, folder), folder);
    auto sections = MakeSectionEditorFactory(document, settings, name);
    auto messages = MakeMessageEditorFactory(document, settings, name, nullptr, folder);
    // Captured by value, because the three factories are locals that end with this call.
    return [questions, sections, messages](TItemKind kind, IEditHost& host) -> std::unique_ptr<IEditFrom> {
        switch (kind) {
        case TItemKind::Question:
            return questions(kind, host);
        case TItemKind::Section:
            return sections(kind, host);
        case TItemKind::Message:
            return messages(kind, host);
        }
        // With no default label, a compiler can warn about an unhandled kind; a value outside the
        // enum gives null.
        return nullptr;
    };
}

}  // namespace zelmora::editor
