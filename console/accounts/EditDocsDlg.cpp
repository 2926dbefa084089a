/*
 * Shows the document kinds in a list widget and turns its actions into calls on logic_, which
 * holds the data. Row indexes pass unchanged between the widget and the logic, so both must list
 * the same rows in the same order; ShowRows rebuilds the widget to keep that true. AddRow and
 * EditRow note the row in editedRow_ and open an editor, and EditClosed hands the finished text to
 * the logic. Nothing is written until accept, which closes the dialog only after a successful
 * save.
 */
#include "console/accounts/EditDocsDlg.h"

#include "console/accounts/AccountDialogParts.h"
#include "console/recorddlgs/RecordChangedDlg.h"
#include "desktop/toolbars/ActionTree.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QShowEvent>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <utility>

namespace zelmora::console {

using account_parts::ToQ;
using account_parts::ToS;

namespace {

QAction* MakeAction(QWidget& owner, const char* name, const QString& caption, const QString& hint)
{
    auto* action = new QAction(caption, &owner);
    action->setObjectName(name);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    return action;
}

}  // namespace

TEditDocsDlg::TEditDocsDlg(TDataModule2& module, QWidget* parent)
    : QDialog(parent)
    , logic_(module)
    , listView1_(new QListWidget(this))
    , addActn_(MakeAction(*this, "AddActn", "Добавить", "Добавить запись"))
    , editActn_(MakeAction(*this, "EditActn", "Редактировать", "Редактировать запись"))
    , deleteActn_(MakeAction(*this, "DeleteActn", "Удалить", "Удалить запись"))
{
    setObjectName("EditDocsDlg");
    setWindowTitle("Справочник документов");
    listView1_->setObjectName("ListView1");
    // Captions are edited only through the actions, so that the dialog knows which row is edited.
    listView1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    editActn_->setShortcut(Qt::Key_F2);
    addActn_->setShortcut(Qt::Key_Insert);
    deleteActn_->setShortcut(Qt::Key_Delete);
    // Attached to the dialog itself, the actions answer to their shortcuts whichever of its
    // controls has the focus.
    addActions({addActn_, editActn_, deleteActn_});
    listView1_->setContextMenuPolicy(Qt::CustomContextMenu);

    desktop::TActionItems items;
    for (QAction* action : {addActn_, editActn_, deleteActn_}) {
        items.emplace_back();
        items.back().Action = action;
    }
    auto* toolbar2 = new QToolBar(this);
    toolbar2->setObjectName("Toolbar2");
    toolbar2->setMovable(false);
    toolbar2->setFloatable(false);
    toolbar2->setToolButtonStyle(Qt::ToolButtonTextOnly);
    desktop::AddToolBarItems(*toolbar2, items);
    QMenu* popup = desktop::ConvertPopupMenu(items, *this);
    popup->setObjectName("PopupMenu1");
    // The position arrives in the coordinates of the list's viewport, not of the list itself, so
    // it is mapped from there.
    connect(listView1_, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& at) { popup->popup(listView1_->viewport()->mapToGlobal(at)); });

    connect(addActn_, &QAction::triggered, this, &TEditDocsDlg::AddRow);
    connect(editActn_, &QAction::triggered, this, &TEditDocsDlg::EditRow);
    connect(deleteActn_, &QAction::triggered, this, &TEditDocsDlg::DeleteRow);
    connect(listView1_, &QListWidget::itemSelectionChanged, this, &TEditDocsDlg::UpdateActions);
    connect(listView1_, &QListWidget::itemDoubleClicked, this, &TEditDocsDlg::EditRow);
    // The delegate signals closeEditor after a cancelled edit as well as a finished one. Text is
    // committed before that signal, so the item then holds the new caption, or its old one after
    // Escape.
    connect(listView1_->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, &TEditDocsDlg::EditClosed);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(listView1_);
    layout->addWidget(toolbar2);
    layout->addLayout(account_parts::OkCancelRow(*this));
    resize(sizeHint().expandedTo(QSize(360, 320)));
}

void TEditDocsDlg::showEvent(QShowEvent* event)
{
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored. Reloading then would throw away the pending edits.
    if (event->spontaneous())
        return QDialog::showEvent(event);
    editedRow_ = -1;
    logic_.Show();
    ShowRows();
    QDialog::showEvent(event);
}

void TEditDocsDlg::ShowRows()
{
    // Taken before clear(), which resets the current row.
    const int current = listView1_->currentRow();
    listView1_->clear();
    const TDocList& rows = logic_.Rows();
    for (int i = 0; i < rows.Count(); ++i) {
        auto* item = new QListWidgetItem(ToQ(rows.Items(i).Name), listView1_);
        // Without this flag editItem opens no editor, even when called from code.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    // After the last row is deleted nothing is reselected: with row 2 of three rows gone, 2 is no
    // longer below the count of 2, and the edit and delete actions go grey.
    if (current >= 0 && current < rows.Count())
        listView1_->setCurrentRow(current);
    UpdateActions();
}

void TEditDocsDlg::UpdateActions()
{
    // A row can be current without being selected, so an empty selection is passed on as -1.
    const bool selected = TEditDocs::CanEditOrDelete(listView1_->selectedItems().isEmpty() ? -1 : listView1_->currentRow());
    editActn_->setEnabled(selected);
    deleteActn_->setEnabled(selected);
}

void TEditDocsDlg::AddRow()
{
    // The logic gets the row first and the list is rebuilt from it, because the editor needs an
    // existing item at that index.
    const int index = logic_.Add();
    ShowRows();
    listView1_->setCurrentRow(index);
    editedRow_ = index;
    listView1_->editItem(listView1_->item(index));
}

void TEditDocsDlg::EditRow()
{
    const int index = listView1_->currentRow();
    if (index < 0)
        return;
    // Set before the editor opens, so that EditClosed can tell whose text it receives.
    editedRow_ = index;
    listView1_->editItem(listView1_->item(index));
}

void TEditDocsDlg::EditClosed()
{
    // The row and its text are taken now, while they are the closed editor's: another edit, or OK,
    // may come before any queued work runs.
    const int index = std::exchange(editedRow_, -1);
    if (index < 0 || index >= listView1_->count())
        return;
    const std::string text = ToS(listView1_->item(index)->text());
    // A name refused by EndEdit leaves the logic's row as it was, so the next rebuild puts the old
    // caption back in the list.
    account_parts::WriteOrShow(*this, [&] { logic_.EndEdit(index, text); });
    // The list is rebuilt after the view has finished with its editor, and not under an editor
    // opened meanwhile: that one rebuilds it when it closes.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (editedRow_ < 0)
                ShowRows();
        },
        Qt::QueuedConnection);
}

void TEditDocsDlg::DeleteRow()
{
    const int index = listView1_->currentRow();
    if (index < 0)
        return;
    // Deleting needs no confirmation here, as the stored kind stays in the database until OK.
    logic_.Delete(index);
    ShowRows();
}

void TEditDocsDlg::accept()
{
    // Stays false when the save throws or ends in a reload, so the dialog remains open.
    bool saved = false;
    account_parts::WriteOrShow(*this, [&] {
        saved = SaveOrOfferReload(
            this, [&] { logic_.Save(); },
            [&] {
                // Show empties the pending lists before reading the stored kinds, so choosing to
                // reload gives up the edits made here.
                logic_.Show();
                ShowRows();
            },
            [&](const ERecordChanged& changed) { logic_.KeepOwnInput(changed); });
    });
    if (saved)
        QDialog::accept();
}

}  // namespace zelmora::console
