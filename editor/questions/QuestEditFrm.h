#pragma once

#include "editor/answers/AnswerItem.h"
#include "editor/itemwindow/ItemEditFrm.h"
#include "editor/questions/QuestEdit.h"
#include "editor/settings/HintFonts.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QToolBar;
class QTreeWidget;
class QWebEngineProfile;

namespace zelmora {
class TTestDoc;
}

namespace zelmora::editor {

class TEditingSurface;
class TEditorSettings;
class THtmlEditTools;
class TMyToolTip;

// The pictures that stand for answer fields in a question's text: normal in the free layout, dimmed
// in the fixed one, as data URLs the surface shows without copying them anywhere.
struct TAnswerFieldPictures {
    std::string Normal;
    std::string Dimmed;
};
const TAnswerFieldPictures& AnswerFieldPictures();
// The markup of one answer field showing the normal picture.
std::string AnswerFieldHtml();

// The window that edits one question: its kind, layout and answer order, its text on the editing
// surface and the list of its answers.
class TQuestEditFrm : public TItemEditFrm {
    Q_OBJECT
public:
    // Everything given stays with the caller and must outlive the window; internalName is the
    // caption of the window's questions, answerEditing shows the answer dialog, pictures the author
    // inserts go to workFolder. A null profile is the program's default one.
    TQuestEditFrm(TTestDoc& document, IEditHost& host, TEditorSettings& settings, std::string internalName,
                  TAnswerEditing answerEditing, std::filesystem::path workFolder, QWebEngineProfile* profile = nullptr);
    ~TQuestEditFrm() override;

    void Save() override;
    bool IsModified() const override;
    int GetIndex() const override { return logic_.Index; }

    const TQuestEdit& Logic() const { return logic_; }
    TEditingSurface& Surface() const { return *surface_; }

    QAction* NextQuestActn = nullptr;
    QAction* PrevQuestActn = nullptr;
    QAction* AddAnswActn = nullptr;
    QAction* DelAnswActn = nullptr;
    QAction* UpAnswActn = nullptr;
    QAction* DownAnswActn = nullptr;
    QAction* InsertAnswEnterActn = nullptr;
    QAction* ShowMainToolActn = nullptr;
    QAction* ShowEditToolActn = nullptr;
    QAction* ShowAnswerToolActn = nullptr;
    QAction* ShowResetActn = nullptr;

    // Opens the answer dialog for row `row`, -1 for a new answer.
    void EditAnswer(int row);
    void MoveAnswer(int from, int to);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    int& ItemIndex() override { return logic_.Index; }
    void UpdateCommands() override;
    void Shown() override;
    void CloseHelpers() override;
    ITextSizeView* TextSizeView() override;

private:
    void BuildWindow(QWebEngineProfile* profile, const std::filesystem::path& workFolder);

    void LoadQuestion();
    void ShowHeader();
    void ShowRows(int select);
    void ShowColumns();
    void ShowLayoutPictures();
    void ResetModified();
    int SelectedRow() const;
    bool TextFocused() const;
    void ShowCellTip(const QPoint& pos, const QPoint& globalPos);

    void NextQuestion();
    void PreviousQuestion();
    void MoveBy(int step);
    void AddAnswer();
    void DeleteAnswer();
    void MoveUp();
    void MoveDown();
    void InsertAnswerField();

    TAnswerEditing answerEditing_;
    TQuestEdit logic_;
    bool shownLayout_ = false;
    THintFonts hintFonts_;
    std::unique_ptr<TMyToolTip> toolTip_;

    QToolBar* mainTool_ = nullptr;
    QToolBar* editTool_ = nullptr;
    QToolBar* answerTool_ = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox5 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QWidget* Panel1 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QLabel* status_ = nullptr;
    QMenu* textPopup_ = nullptr;
    // The tools go before the surface they work on.
    std::unique_ptr<TEditingSurface> surface_;
    std::unique_ptr<THtmlEditTools> tools_;
};

// The item editors of this family: a question editor for kind 0, none for the others. An empty
// workFolder takes the program's working folder when each window is made.
std::function<std::unique_ptr<IEditFrom>(TItemKind, IEditHost&)> MakeQuestionEditorFactory(
    TTestDoc& document, TEditorSettings& settings, std::string internalName, TAnswerEditing answerEditing,
    std::filesystem::path workFolder = {});

}  // namespace zelmora::editor
