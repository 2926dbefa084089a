/*
 * Shows one result as a read-only table of two columns. LoadResult does the work before the
 * showing: it reads the record, has TShowResult make the text rows and puts them into the table.
 * Showing the dialog reads nothing, so it displays the result as it was when loaded.
 */
#include "console/testdialogs/ShowResultDlg.h"

#include "console/testdialogs/DialogParts.h"
#include "console/testdialogs/ShowResult.h"
#include "platform/Errors.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zelmora::console {

TShowResultDlg::TShowResultDlg(TDataModule2& module, QWidget* parent) : QDialog(parent), module_(module)
{
    setObjectName("ShowResultDlg");
    setWindowTitle("Результаты");
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    list_ = new QTableWidget(0, 2, this);
    list_->setObjectName("ListView1");
    list_->setHorizontalHeaderLabels({"Поле", "Значение"});
    list_->verticalHeader()->hide();
    list_->setShowGrid(true);
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 8);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    list_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    layout->addWidget(list_);
    dialogparts::AddOkCancel(*layout, *this, false);
    resize(460, 330);
}

void TShowResultDlg::LoadResult(int key)
{
    // Emptied first, so that neither -1 nor a missing record leaves the previous result's rows in
    // view.
    list_->setRowCount(0);
    key_ = key;
    if (key < 0)
        return;
    const std::optional<TResultDetails> result = module_.GetResult(key);
    // By now key_ holds the new key, so after this throw Key() names the missing record and the
    // table is empty.
    if (!result)
        throw ERecordGone(TRecordKind::Result);
    const TShowResult::Rows rows = TShowResult::RowsOf(*result);
    // The rows must exist before the loop, since setItem takes an item only for an existing cell,
    // which then owns it.
    list_->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < list_->rowCount(); ++i) {
        const auto& [field, value] = rows[static_cast<std::size_t>(i)];
        list_->setItem(i, 0, new QTableWidgetItem(dialogparts::Q(field)));
        list_->setItem(i, 1, new QTableWidgetItem(dialogparts::Q(value)));
    }
}

}  // namespace zelmora::console
