/*
 * Builds the archive the clipboard tests start from and wraps one real main window, so that a test
 * can select rows, trigger actions and read the results back. Selecting and saving go through the
 * window's own widgets and actions, while Written serializes a question straight from the
 * document. SaveAs answers the file dialog in advance and then reads the archive the command
 * wrote.
 */
#include "editor/clipboard/tests/EditorWindowFixture.h"

#include "model/TestDoc.h"
#include "model/archive/tests/ZipFixture.h"
#include "model/kinds/QuestionKinds.h"
#include "model/tests/TestFileSupport.h"

#include "desktop/Dialogs.h"
#include "platform/FileNames.h"
#include "platform/XmlDocument.h"

#include <QApplication>

namespace zelmora::editor::testing {

namespace fs = std::filesystem;

void WriteClipboardFixture(const fs::path& archive)
{
    // The kinds are registered before AddQuestion is given one. The window's constructor registers
    // them too, so either may run first.
    RegisterQuestionKinds();
    TTestDoc doc;
    doc.Name = "Буфер обмена";
    const auto add = [&](int kind, const std::string& html) {
        TQuestion& question = *doc.AddQuestion(kind, -1);
        question.Content.AddText(html);
        question.AddAnswer().Rating = 1;
        question.AddAnswer().Text = "нет";
    };
    add(kSingleKind, "Сколько будет 2 + 2? <img src=\"used.gif\" />");
    add(kCheckKind, "Отметьте чётные числа");
    add(kSingleKind, "Сторона против прямого угла");
    TSection& first = doc.AddSection(-1);
    first.Name = "Арифметика";
    // Indexes count from 0: this pool names the first two questions, and {2} in the hint below
    // names the third.
    first.BasePool.Indexes = {0, 1};
    doc.AddSection(-1).Name = "Пустая";
    doc.AddMessage(-1).Text = "Отлично";
    TTestMessage& hint = doc.AddMessage(-1);
    hint.TargetKind = TMessageTarget::Questions;
    hint.Targets = {2};
    hint.Text = "Повторите";

    const zelmora::testing::TempFolder work;
    TTestParserObj().SaveToFile(doc, work.Path() / "content.xml", "UTF-8");
    zelmora::testing::WriteZip(archive, {{"content.xml", ReadFileBytes(work.Path() / "content.xml")},
                                         {"used.gif", kUsedPicture}});
}

TEditorWindow::TEditorWindow(const fs::path& home) : settings_(home / "config", home / "data")
{
    RegisterQuestionKinds();
    settings_.LoadSettings();
    // The settings are loaded before the window is built from them. frm_ is declared last in the
    // class, so it is destroyed before the settings and the parser it was given.
    frm_ = std::make_unique<TMainFrm>(settings_, parser_);
    frm_->show();
}

TEditorWindow::~TEditorWindow() = default;

std::vector<int> TEditorWindow::SelectedRows()
{
    std::vector<int> rows;
    for (int i = 0; i < Rows(); ++i)
        if (List().topLevelItem(i)->isSelected())
            rows.push_back(i);
    return rows;
}

void TEditorWindow::Select(const std::vector<int>& rows)
{
    QApplication::setActiveWindow(frm_.get());
    List().setFocus();
    // Clearing first makes an empty `rows` mean no selection. A row must be below Rows(), since
    // topLevelItem returns null past the end.
    List().clearSelection();
    for (int row : rows)
        List().topLevelItem(row)->setSelected(true);
    frm_->UpdateCommands();
}

std::map<std::string, std::string> TEditorWindow::SaveAs(const fs::path& archive)
{
    // The name must be waiting before the action is triggered, since the archive is read right
    // after it.
    desktop::TDialogs::Instance().SetNextFileName(QString::fromStdString(archive.string()));
    Action("SaveAsActn").trigger();
    return zelmora::testing::ReadZip(archive);
}

std::string TEditorWindow::Written(int question)
{
    parser_.SetDocument(&frm_->Document());
    std::vector<std::string> lines;
    parser_.WriteQuestion(frm_->Document().Questions.Items(question), lines, false);
    std::string text;
    for (const std::string& line : lines)
        text += line;
    // Through the XML library, so that equal markup compares equal however its empty elements are spelt.
    const xml::DocPtr doc = xml::ParseMemory(text, "question");
    return xml::Serialize(doc.get());
}

}  // namespace zelmora::editor::testing
