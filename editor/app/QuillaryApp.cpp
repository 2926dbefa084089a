/*
 * Creates the editor's objects in dependency order and connects them to the main window through
 * callbacks for item editors, item checks and list hints. Start then restores and shows the
 * window, checks the schemas and opens a file if one was named. While the program runs, the window
 * calls back into ShowListHint, which turns a list cell into tooltip lines.
 */
#include "editor/app/QuillaryApp.h"

#include "editor/app/ItemEditors.h"

#include "editor/checks/ItemChecks.h"
#include "editor/checks/ListHints.h"
#include "editor/checks/MyToolTip.h"
#include "editor/main/MainFrm.h"
#include "editor/settings/EditorSettings.h"
#include "model/TestParserObj.h"
#include "model/kinds/QuestionKinds.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTreeWidget>

namespace zelmora::editor {

TQuillaryApp::TQuillaryApp() : TQuillaryApp(std::make_unique<TEditorSettings>()) {}

TQuillaryApp::TQuillaryApp(std::unique_ptr<TEditorSettings> settings) : settings_(std::move(settings))
{
    RegisterQuestionKinds();
    settings_->LoadSettings();
    parser_ = std::make_unique<TTestParserObj>();
    hintFonts_ = MakeHintFonts();
    toolTip_ = std::make_unique<TMyToolTip>();
    mainFrm_ = std::make_unique<TMainFrm>(*settings_, *parser_);
    // The factory takes references into the window, so the window has to exist before it can be
    // given its editors.
    mainFrm_->SetEditorFactory(MakeItemEditorFactory(*mainFrm_, *settings_));
    mainFrm_->SetCheckText(
        [this](TItemKind kind, int index) { return CheckItem(mainFrm_->Document(), kind, index); });
    mainFrm_->SetListHint([this](const QPoint& globalPos, int row, int column) { ShowListHint(globalPos, row, column); });
}

// Defined here because the header only declares the types its pointers own, and deleting them
// needs the full types.
TQuillaryApp::~TQuillaryApp() = default;

void TQuillaryApp::Start(const QStringList& arguments)
{
    // Restored before the window is shown, so it does not appear in one place and jump to another.
    settings_->RestoreFormPlacement(*mainFrm_, "MainFrm", true);
    mainFrm_->show();
    // A broken schema in the folder keeps every test from opening: the teacher hears it before writing one.
    try {
        parser_->CheckSchemas();
    } catch (const std::exception& error) {
        mainFrm_->ShowError(QString::fromUtf8(error.what()));
    }
    if (!arguments.isEmpty())
        mainFrm_->OpenCommandLineFile(arguments.front());
}

void TQuillaryApp::ShowListHint(const QPoint& globalPos, int row, int column)
{
    auto* list = mainFrm_->findChild<QTreeWidget*>("ListView1");
    if (!list || row < 0 || row >= list->topLevelItemCount() || column < 0 || toolTip_->Shown())
        return;
    const QTreeWidgetItem& item = *list->topLevelItem(row);
    THintSpot spot;
    spot.Row = row;
    spot.Column = column;
    spot.MainHint = settings_->Values.MainHint;
    // The remark sits in the first column's data, whichever column the pointer is over.
    spot.CheckText = item.data(0, Qt::UserRole).toString().toStdString();
    const QString cell = item.text(column);
    spot.CellText = cell.toStdString();
    // Measured in the list's own font, to be comparable with the column width in pixels.
    spot.CellTextWidth = QFontMetrics(list->font()).horizontalAdvance(cell);
    spot.ColumnWidth = list->header()->sectionSize(column);
    // The state picture takes its share of the first column.
    if (!item.icon(column).isNull())
        spot.ColumnWidth -= list->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, list) + 4;

    // The tooltip object is reused, so lines of the previous hint go first; if none are added, it
    // stays hidden.
    toolTip_->Lines.Clear();
    AddHintLines(*toolTip_, ListHintLines(mainFrm_->Document(), mainFrm_->ListMode(), spot), hintFonts_);
    if (toolTip_->Lines.Count() > 0)
        toolTip_->ShowAt(globalPos.x(), globalPos.y() + 26, 200);
}

}  // namespace zelmora::editor
