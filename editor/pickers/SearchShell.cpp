/*
 * Runs the common part of a modeless search dialog over an item view, leaving the matching and the
 * field names to virtual methods. Showing it calls PrepareShowing, fills the field box, moves the
 * dialog off the selected row and starts a pass. A press of the search button packs the input into
 * a TSearchRequest, asks FindNextRow for a row and selects it, and that selection is the starting
 * row handed over at the next press. A change of phrase, field or tick goes through ResetSearch
 * and starts a new pass.
 */
#include "editor/pickers/SearchShell.h"

#include "desktop/Dialogs.h"
#include "desktop/WaitCursor.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zelmora::editor {

namespace {

QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The current row wins if it is also selected, since the current index can stay on a row after its
// selection is cleared. Otherwise the first selected row counts, and -1 stands for none.
int SelectedRow(const QAbstractItemView* list)
{
    if (!list || !list->selectionModel())
        return -1;
    const QItemSelectionModel& selection = *list->selectionModel();
    const QModelIndex current = selection.currentIndex();
    if (current.isValid() && selection.isRowSelected(current.row(), current.parent()))
        return current.row();
    const QModelIndexList rows = selection.selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

}  // namespace

void MoveAwayFromItem(QWidget& dialog, const QAbstractItemView& list)
{
    const QAbstractItemModel* model = list.model();
    if (!model || model->rowCount() == 0)
        return;
    const QModelIndexList selected = list.selectionModel() ? list.selectionModel()->selectedRows() : QModelIndexList();
    const QModelIndex row = selected.isEmpty() ? model->index(0, 0) : selected.front();
    const QRect rect = list.visualRect(row);
    // The row's top is taken twice, on the screen to compare with the dialog's frame and inside
    // the viewport to place it within the list. Only the vertical position of the dialog changes,
    // and only when MoveAwayTop returns a value.
    const int rowScreenTop = list.viewport()->mapToGlobal(rect.topLeft()).y();
    const QRect frame = dialog.frameGeometry();
    const auto top = MoveAwayTop(rowScreenTop, rect.top(), list.viewport()->height(), frame.top(), frame.height());
    if (top)
        dialog.move(frame.left(), *top);
}

TSearchShell::TSearchShell(QWidget* parent, const TLook& look) : QDialog(parent), focusFound_(look.FocusFound)
{
    setObjectName("SearchDlg");
    setWindowTitle(Q(kSearchCaption));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setModal(false);

    phraseBox_ = new QComboBox(this);
    phraseBox_->setObjectName(look.PhraseBoxName);
    phraseBox_->setEditable(true);
    // Keeps Enter from adding the typed text to the box; Button1Click adds phrases itself, in step
    // with PhrasesSearched.
    phraseBox_->setInsertPolicy(QComboBox::NoInsert);
    columnBox_ = new QComboBox(this);
    columnBox_->setObjectName(look.ColumnBoxName);
    CheckBox1 = new QCheckBox("Фраза целиком", this);
    CheckBox1->setObjectName("CheckBox1");
    CheckBox2 = new QCheckBox("Учитывать регистр", this);
    CheckBox2->setObjectName("CheckBox2");
    Button1 = new QPushButton("Найти далее", this);
    Button1->setObjectName("Button1");
    Button1->setDefault(true);
    Button2 = new QPushButton("Отмена", this);
    Button2->setObjectName("Button2");

    auto* fields = new QGridLayout;
    auto* label1 = new QLabel("Найти:", this);
    label1->setBuddy(phraseBox_);
    auto* label2 = new QLabel("В столбце:", this);
    label2->setBuddy(columnBox_);
    fields->addWidget(label1, 0, 0);
    fields->addWidget(phraseBox_, 0, 1);
    fields->addWidget(label2, 1, 0);
    fields->addWidget(columnBox_, 1, 1);
    fields->addWidget(CheckBox1, 2, 1);
    fields->addWidget(CheckBox2, 3, 1);
    fields->setColumnStretch(1, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addStretch();
    auto* row = new QHBoxLayout(this);
    row->addLayout(fields, 1);
    row->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &TSearchShell::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::close);
    connect(columnBox_, &QComboBox::currentIndexChanged, this, &TSearchShell::ResetSearch);
    connect(phraseBox_, &QComboBox::currentTextChanged, this, &TSearchShell::ResetSearch);
    connect(CheckBox1, &QCheckBox::clicked, this, &TSearchShell::ResetSearch);
    connect(CheckBox2, &QCheckBox::clicked, this, &TSearchShell::ResetSearch);
    resize(look.Width, sizeHint().height());
}

void TSearchShell::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    const std::vector<std::string> entries = PrepareShowing();
    {
        // Clearing and refilling the box would emit currentIndexChanged and run ResetSearch on a
        // half-filled list. The single call at the end starts the pass once everything is ready.
        const QSignalBlocker blocker(columnBox_);
        columnBox_->clear();
        for (const std::string& entry : entries)
            columnBox_->addItem(Q(entry));
        columnBox_->setCurrentIndex(0);
    }
    if (QAbstractItemView* list = SearchedList())
        MoveAwayFromItem(*this, *list);
    ResetSearch();
}

void TSearchShell::ResetSearch()
{
    StartPass(SelectedRow(SearchedList()));
}

void TSearchShell::Button1Click()
{
    QAbstractItemView* list = SearchedList();
    if (!list || !CanSearch())
        return;
    const QString phrase = phraseBox_->currentText();
    // An empty box has index -1, which becomes entry 0.
    const TSearchRequest request{phrase.toStdString(), std::max(columnBox_->currentIndex(), 0),
                                 CheckBox1->isChecked(), CheckBox2->isChecked()};
    std::optional<int> found;
    {
        // The inner scope ends the wait cursor before any message appears. Pending events are
        // processed first so that the cursor and the pressed button can be drawn before the search
        // holds the thread.
        const desktop::TWaitCursor wait;
        QApplication::processEvents();
        found = FindNextRow(SelectedRow(list), request);
    }
    // A phrase is added when the history has outgrown the box, say 3 phrases against 2 entries.
    // Signals are blocked because a text change would call ResetSearch and restart the pass that
    // has just advanced.
    if (PhrasesSearched() > phraseBox_->count()) {
        const QSignalBlocker blocker(phraseBox_);
        phraseBox_->addItem(phrase);
        phraseBox_->setCurrentText(phrase);
    }
    if (!found) {
        desktop::TDialogs::Instance().Message(this, messageCaption_, Q(kSearchDone), QMessageBox::Ok,
                                              QMessageBox::Information);
        return;
    }
    // Scrolling to the row comes first, as MoveAwayFromItem measures where the row stands in the
    // viewport.
    ShowFound(*list, *found);
    MoveAwayFromItem(*this, *list);
}

void TSearchShell::ShowFound(QAbstractItemView& list, int row)
{
    const QModelIndex index = list.model()->index(row, 0);
    list.selectionModel()->clearSelection();
    // Makes the row both current and selected, so SelectedRow returns it at the next press.
    list.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (focusFound_)
        list.setFocus();
    list.scrollTo(index);
    list.viewport()->update();
}

}  // namespace zelmora::editor
